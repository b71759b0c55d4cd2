/**
 * English texts of the server's messages, for clients whose "Accept-Language" is not Turkish
 * (the panel shows English for "en" and "az"). Turkish is the default and the source text.
 */
const EN: Record<string, string> = {
  'Oturum açmanız gerekiyor': 'You need to sign in',
  'Oturum süresi doldu veya geçersiz': 'Your session has expired or is invalid',
  'Bu işletmeye erişim yetkiniz yok': 'You have no access to this business',
  'Kayıt bulunamadı': 'Record not found',
  Bulunamadı: 'Not found',
  'Sunucu hatası': 'Server error',
  'İstek gövdesi çok büyük': 'Request body too large',
  'Geçersiz JSON gövdesi': 'Invalid JSON body',
  'Geçersiz istek': 'Invalid request',
  'Dosya çok büyük': 'File too large',
  'Geçersiz dosya yükleme isteği': 'Invalid upload request',
  'Bu kaynağa erişim izni yok': 'Access to this resource is not allowed',
  'E-posta veya şifre hatalı': 'Wrong e-mail or password',
  'Hesabınız devre dışı bırakılmış': 'Your account has been deactivated',
  'Yönetici hesabı kayıtla oluşturulamaz; yönetici yetkisini yalnızca platform yöneticileri verir':
    'An administrator account cannot be registered; only platform administrators grant that role',
  'Geçersiz rol': 'Invalid role',
  'Bu e-posta adresiyle kayıtlı bir hesap var': 'An account with this e-mail address already exists',
  'Geçersiz refresh token': 'Invalid refresh token',
  'Refresh token daha önce kullanıldı': 'Refresh token already used',
  'Refresh token süresi doldu': 'Refresh token expired',
  'Bu giriş bağlantısı zaten kullanıldı': 'This sign-in link has already been used',
  'Giriş bağlantısının süresi doldu': 'This sign-in link has expired',
  'Bu giriş bağlantısı artık geçerli değil': 'This sign-in link is no longer valid',
  'Google ile giriş bu sunucuda kullanılamıyor': 'Google sign-in is not available on this server',
  'Bu işlem yalnızca platform yöneticilerine açık': 'Only platform administrators may do this',
  'Bildirim bulunamadı': 'Notification not found',
  'Sipariş bulunamadı': 'Order not found',
  'Randevu bulunamadı': 'Appointment not found',
  'İşletme bulunamadı': 'Business not found',
  'Şube bu işletmeye ait değil': 'The branch does not belong to this business',
  'businessId sorgu ve gövdede farklı': 'businessId differs between query and body',
  'Klasör size ait bir işletmeyle başlamalı': 'The folder must begin with one of your businesses',
  'Desteklenmeyen dosya türü (JPEG, PNG, GIF, WebP veya PDF)': 'Unsupported file type (JPEG, PNG, GIF, WebP or PDF)',
  'Geçersiz klasör': 'Invalid folder',
  'Sipariş bu aşamaya geçirilemez': 'The order cannot be moved to this stage',
  'Sipariş zaten ödenmiş': 'The order is already paid',
  'Ödeme yalnızca onaylanmış, hazırlanan, hazır veya yoldaki siparişlerde alınır':
    'Payment is taken only for confirmed, preparing, ready or delivering orders',
  'Teslim edilmiş veya iptal edilmiş siparişin ürünleri değiştirilemez': 'The items of a delivered or cancelled order cannot be changed',
  'Sonradan eklenen ürün yok': 'The order has no items added later',
  'Sipariş değişti; listeyi yenileyip tekrar deneyin': 'The order has changed; reload the list and try again',
  'Konuşma bulunamadı': 'Conversation not found',
  'Mesaj boş olamaz': 'The message cannot be empty',
  'Çok fazla başarısız giriş denemesi. Lütfen daha sonra tekrar deneyin.': 'Too many failed sign-in attempts. Please try again later.',
  'Çok fazla şifre sıfırlama isteği. Lütfen daha sonra tekrar deneyin.': 'Too many password reset requests. Please try again later.',
  'Sunucu şu anda çok yoğun. Lütfen biraz sonra tekrar deneyin.': 'The server is very busy right now. Please try again shortly.',
  'Ad geçersiz karakterler içeriyor': 'The name contains invalid characters',
  'E-posta adresi geçersiz karakterler içeriyor': 'The e-mail address contains invalid characters',
  'Telefon geçersiz karakterler içeriyor': 'The phone number contains invalid characters',
  'Bu saat dolu; başka bir saat seçin': 'This time is taken; choose another',
  'Bu saat randevuya kapatılmış': 'This time is blocked for bookings',
  'Bu saat çalışma saatleri dışında': 'This time is outside working hours',
  'Randevu aynı gün içinde bitmeli': 'The appointment must end on the same day',
  'Randevu bu duruma geçirilemez': 'The appointment cannot be moved to this status',
  'Bu çalışan şu anda randevu almıyor': 'This staff member is not taking bookings now',
  'Geçmiş bir saate randevu alınamaz': 'A time in the past cannot be booked',
  'Engellenen zaman bulunamadı': 'Blocked time not found',
  'Bitiş saati başlangıçtan sonra olmalı': 'The end time must be after the start time',
  'Çalışan bulunamadı': 'Staff member not found',
  'Yalnızca aktif çalışanlar randevuya açılıp kapatılabilir': 'Only active staff members can be switched on or off for booking',
  'Bu işletmenin şubesi yok': 'This business has no branches',
  'Şube bulunamadı': 'Branch not found',
  'Bu şubeye erişim yetkiniz yok': 'You have no access to this branch',
  'Ortak kataloğu yalnızca işletme yöneticileri değiştirebilir': 'Only the business managers may change the shared catalog',
  'Ortak hizmet bulunamadı': 'Shared service not found',
  'Ortak ürün bulunamadı': 'Shared product not found',
  'Bu ortak hizmet şubede zaten var': 'The branch already has this shared service',
  'Bu ortak ürün şubede zaten var': 'The branch already has this shared product',
  'Ortak katalogda aynı kimlik iki kez var': 'The shared catalog holds the same id twice',
  'Varyantlı kayıt için en az 2 varyant gerekir': 'An item with variants needs at least 2 of them',
  "Fiyat 0'dan büyük olmalı (veya en az 2 varyant ya da kapora sonrası nihai tutar modeli)":
    'The price must be above 0 (or give at least 2 variants, or the deposit-then-final pricing)',
  "Fiyat 0'dan büyük olmalı (veya en az 2 varyant)": 'The price must be above 0 (or give at least 2 variants)',
  'Bu satış biriminde stok tam sayı olmalı': 'Stock in this sale unit must be a whole number',
  'Kargo gönderimi bu işletmede açık değil': 'Cargo shipping is not enabled for this business',
  'Tüm grupların adı olmalı.': 'Every group needs a name.',
  'Bu işlem yalnızca işletme sahibine ve yöneticilerine açık': 'Only the owner and the managers of the business may do this',
  'Bu bağlantı adı başka bir işletmede kullanılıyor': 'This URL name is used by another business',
  'En az bir kategori seçmelisiniz.': 'Choose at least one category.',
  'En fazla 3 kategori seçebilirsiniz.': 'You can choose at most 3 categories.',
  'Aynı üst kategoriden yalnızca bir alt kategori seçilebilir.': 'Only one category per group can be chosen.',
};

const FIELD_PREFIX = 'Eksik veya geçersiz alan: ';

/** The message in the client's language: English when the first choice is "en" or "az", Turkish otherwise. */
export function localise(message: string, acceptLanguage: string | undefined): string {
  const lang = (acceptLanguage ?? '').trim().slice(0, 2).toLowerCase();
  if (lang !== 'en' && lang !== 'az') return message;
  if (message.startsWith(FIELD_PREFIX)) return `Missing or invalid field: ${message.slice(FIELD_PREFIX.length)}`;
  return EN[message] ?? message;
}
