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
  'Özel aralık için startDate ve endDate gerekli': 'A custom range needs startDate and endDate',
  'Başlangıç tarihi bitiş tarihinden sonra olamaz': 'The start date cannot be after the end date',
  'Bu şubeye erişim yetkiniz yok': 'You have no access to this branch',
  'Yorum bulunamadı': 'Review not found',
  'En az bir URL girin.': 'Enter at least one URL.',
};

const FIELD_PREFIX = 'Eksik veya geçersiz alan: ';

/** The message in the client's language: English when the first choice is "en" or "az", Turkish otherwise. */
export function localise(message: string, acceptLanguage: string | undefined): string {
  const lang = (acceptLanguage ?? '').trim().slice(0, 2).toLowerCase();
  if (lang !== 'en' && lang !== 'az') return message;
  if (message.startsWith(FIELD_PREFIX)) return `Missing or invalid field: ${message.slice(FIELD_PREFIX.length)}`;
  return EN[message] ?? message;
}
