/** The marketplace's fixed two-level category tree, the rules that read stored values, and the save check. */

export type CategoryName = Record<string, string> | string;

export interface Category {
  categoryId: string;
  parentCategoryId: string | null;
  name: CategoryName;
  sortOrder: number;
  legacyIds: string[];
  scopes: string[];
  isSelectable: boolean;
  icon?: unknown;
}

const c = (
  categoryId: string,
  parentCategoryId: string | null,
  tr: string,
  en: string,
  az: string,
  sortOrder: number,
  scopes: string[],
  legacyIds: string[],
  isSelectable: boolean,
): Category => ({ categoryId, parentCategoryId, name: { tr, en, az }, sortOrder, scopes, legacyIds, isSelectable });

export const CATEGORY_TREE: readonly Category[] = [
  c("food_drink", null, "Yeme & İçme", "Food & Drink", "Yemək & İçki", 10, [], ["restoran-kafe", "food-drink"], false),
  c("pet_animal", null, "Evcil Hayvan", "Pets", "Ev Heyvanları", 20, [], ["evcil-hayvan", "pets", "ev-heyvani", "veteriner-petshop"], false),
  c("beauty_care", null, "Güzellik & Bakım", "Beauty & Care", "Gözəllik & Baxım", 30, [], [], false),
  c("health", null, "Sağlık", "Health", "Səhiyyə", 40, [], [], false),
  c("home_auto", null, "Ev & Oto", "Home & Auto", "Ev & Avto", 50, [], [], false),
  c("mobility", null, "Ulaşım & Konaklama", "Mobility & Stay", "Nəqliyyat & Qalma", 60, [], [], false),
  c("sports", null, "Spor & Aktivite", "Sports & Fitness", "İdman", 70, [], [], false),
  c("parking", null, "Otopark", "Parking", "Otopark", 80, [], ["otopark"], false),
  c("construction_renovation", null, "İnşaat & Tadilat", "Construction & Renovation", "Tikinti & Təmir", 90, [], [], false),
  c("garden_outdoor", null, "Bahçe & Peyzaj", "Garden & Outdoor", "Bağ & Landşaft", 100, [], [], false),
  c("education", null, "Eğitim & Kurs", "Education & Courses", "Təhsil & Kurs", 110, [], [], false),
  c("professional", null, "Profesyonel Hizmet", "Professional Services", "Peşəkar Xidmət", 120, [], [], false),
  c("wedding_events", null, "Düğün & Organizasyon", "Wedding & Events", "Toy & Təşkilat", 130, [], [], false),
  c("restaurant", "food_drink", "Restoran", "Restaurant", "Restoran", 11, ["product"], ["restaurant", "restoran", "fastfood", "food_service"], true),
  c("cafe", "food_drink", "Kafe", "Cafe", "Kafe", 12, ["product"], ["cafe", "kafe", "pastane"], true),
  c("bakery", "food_drink", "Fırın & Pastane", "Bakery", "Çörəkxana", 13, ["product"], ["bakery", "firin", "pastane-firin"], true),
  c("butcher", "food_drink", "Kasap & Şarküteri", "Butcher", "Qəssab", 14, ["product"], ["butcher", "kasap", "sarkuteri"], true),
  c("grocery", "food_drink", "Market & Bakkal", "Grocery", "Market", 15, ["product"], ["grocery", "market", "bakkal"], true),
  c("veterinary", "pet_animal", "Veteriner", "Veterinary", "Veterinar", 21, ["service", "product"], ["veteriner", "vet", "vet_petshop"], true),
  c("petshop", "pet_animal", "Petshop", "Pet Shop", "Petshop", 22, ["service", "product"], ["petshop", "pet-shop", "pet_shop"], true),
  c("barber", "beauty_care", "Berber & Kuaför", "Barber", "Bərbər", 31, ["service"], ["barber", "berber", "kuafor"], true),
  c("beauty_salon", "beauty_care", "Güzellik Salonu", "Beauty Salon", "Gözəllik Salonu", 32, ["service"], ["beauty", "guzellik", "guzellik-salonu"], true),
  c("nail_salon", "beauty_care", "Manikür & Pedikür", "Nail Salon", "Manikür", 33, ["service"], ["nail_salon", "manikur", "pedikur", "nail"], true),
  c("spa_massage", "beauty_care", "SPA & Masaj", "SPA & Massage", "SPA & Masaj", 34, ["service"], ["spa", "masaj", "massage", "spa_massage"], true),
  c("health_clinic", "health", "Sağlık Merkezi", "Health Clinic", "Sağlamlıq Mərkəzi", 41, ["service"], ["saglik-merkezi", "clinic"], true),
  c("dental_clinic", "health", "Diş Kliniği", "Dental Clinic", "Diş Klinikası", 42, ["service"], ["dental", "dis", "dis-klinigi"], true),
  c("pharmacy", "health", "Eczane", "Pharmacy", "Aptek", 43, ["product"], ["pharmacy", "eczane", "aptek"], true),
  c("physiotherapy", "health", "Fizik Tedavi", "Physiotherapy", "Fizioterapiya", 44, ["service"], ["physiotherapy", "fizik-tedavi", "fizyoterapi"], true),
  c("optician", "health", "Gözlükçü & Optik", "Optician", "Optika", 45, ["product", "service"], ["optician", "gozlukcu", "optik"], true),
  c("home_cleaning", "home_auto", "Ev Temizliği", "Home Cleaning", "Ev Təmizliyi", 51, ["service"], ["cleaning", "temizlik", "home_cleaning"], true),
  c("carpet_cleaning", "home_auto", "Halı & Koltuk Yıkama", "Carpet Cleaning", "Xalça Yuma", 52, ["service"], ["carpet_cleaning", "hali-yikama", "hali yikama", "halı yıkama"], true),
  c("office_cleaning", "home_auto", "Ofis & İnşaat Sonrası Temizlik", "Office Cleaning", "Ofis Təmizliyi", 53, ["service"], ["office_cleaning", "ofis-temizlik", "insaat-sonrasi"], true),
  c("shoe_repair", "home_auto", "Ayakkabı & Deri Tamir", "Shoe Repair", "Ayaqqabı Təmiri", 54, ["service"], ["shoe_repair", "ayakkabi-tamir", "ayakkabı tamir"], true),
  c("phone_repair", "home_auto", "Telefon & Tablet Tamir", "Phone Repair", "Telefon Təmiri", 55, ["service"], ["phone_repair", "telefon-tamir", "tablet-tamir"], true),
  c("computer_repair", "home_auto", "Bilgisayar Tamir", "Computer Repair", "Kompüter Təmiri", 56, ["service"], ["computer_repair", "bilgisayar-tamir", "pc-tamir"], true),
  c("appliance_repair", "home_auto", "Beyaz Eşya & Kombi Servisi", "Appliance Repair", "Məişət Texnikası", 57, ["service"], ["appliance_repair", "beyaz-esya", "kombi", "kombi-servis"], true),
  c("auto_repair", "home_auto", "Oto Servis & Kaporta", "Auto Repair", "Avto Servis", 58, ["service"], ["auto_repair", "oto", "oto-servis", "kaporta"], true),
  c("plumbing", "home_auto", "Tesisatçı", "Plumbing", "Santexnik", 59, ["service"], ["plumbing", "tesisat", "tesisatci"], true),
  c("electrical", "home_auto", "Elektrikçi", "Electrical", "Elektrik", 60, ["service"], ["electrical", "elektrik", "elektrikci"], true),
  c("painting", "home_auto", "Boya & Badana", "Painting", "Rəngsazlıq", 61, ["service"], ["painting", "boya", "boyaci", "badana"], true),
  c("locksmith", "home_auto", "Çilingir & Anahtar", "Locksmith", "Çilingər", 62, ["service"], ["locksmith", "cilingir", "anahtar"], true),
  c("tailor", "home_auto", "Terzi", "Tailor", "Tərzi", 63, ["service", "product"], ["tailor", "terzi"], true),
  c("repair", "home_auto", "Tamir & Teknik Servis (Eski)", "Repair (Legacy)", "Təmir (Köhnə)", 64, ["service"], ["repair", "tamir", "teknik-servis"], false),
  c("taxi", "mobility", "Taksi", "Taxi", "Taksi", 71, ["service"], ["taxi"], true),
  c("hotel", "mobility", "Otel & Konaklama", "Hotel & Stay", "Otel", 72, ["room"], ["otel", "hotel", "konaklama"], true),
  c("moving_service", "mobility", "Evden Eve Nakliyat", "Home Moving", "Evdən evə daşıma", 73, ["service"], ["nakliyat", "tasima", "evden-eve-nakliyat", "moving", "nakliye"], true),
  c("car_rental", "mobility", "Araç Kiralama", "Car Rental", "Avto Kirayə", 74, ["service"], ["car_rental", "arac-kiralama", "rent-a-car"], true),
  c("gym", "sports", "Spor Salonu", "Gym", "İdman Zalı", 81, ["service"], ["sport", "spor-salonu", "fitness"], true),
  c("swimming_pool", "sports", "Yüzme Havuzu", "Swimming Pool", "Üzgüçülük Hovuzu", 82, ["service"], ["swimming_pool", "yuzme-havuzu", "havuz"], true),
  c("martial_arts", "sports", "Dövüş Sanatları", "Martial Arts", "Döyüş İncəsənəti", 83, ["service"], ["martial_arts", "dovus-sanatlari", "kickboks", "karate"], true),
  c("kids_play", "sports", "Oyun Parkı & Eğlence", "Kids Play", "Oyun Parkı", 84, ["service"], ["kids_play", "oyun-parki", "eglence-merkezi"], true),
  c("parking_lot", "parking", "Otopark", "Parking", "Otopark", 91, ["service"], ["parking_lot"], true),
  c("renovation", "construction_renovation", "Tadilat & Dekorasyon", "Renovation", "Təmirat", 101, ["service"], ["renovation", "tadilat", "dekorasyon"], true),
  c("carpentry", "construction_renovation", "Marangoz & Ahşap", "Carpentry", "Dülgərlik", 102, ["service"], ["carpentry", "marangoz", "ahsap"], true),
  c("glass_aluminum", "construction_renovation", "Cam & Alüminyum", "Glass & Aluminum", "Şüşə & Alüminium", 103, ["service"], ["glass_aluminum", "cam", "aluminyum"], true),
  c("roofing", "construction_renovation", "Çatı & İzolasyon", "Roofing", "Dam", 104, ["service"], ["roofing", "cati", "izolasyon"], true),
  c("landscaping", "garden_outdoor", "Peyzaj & Bahçe Bakım", "Landscaping", "Landşaft", 111, ["service"], ["landscaping", "peyzaj", "bahce"], true),
  c("pool_service", "garden_outdoor", "Havuz Bakım", "Pool Service", "Hovuz Xidməti", 112, ["service"], ["pool_service", "havuz-bakim"], true),
  c("pest_control", "garden_outdoor", "Haşere & İlaçlama", "Pest Control", "Zərərverən", 113, ["service"], ["pest_control", "ilaclama", "hasere"], true),
  c("driving_school", "education", "Sürücü Kursu", "Driving School", "Sürücülük Kursu", 121, ["service"], ["driving_school", "surucu-kursu", "ehliyet"], true),
  c("language_course", "education", "Dil Kursu", "Language Course", "Dil Kursu", 122, ["service"], ["language_course", "dil-kursu"], true),
  c("music_lessons", "education", "Müzik Dersi", "Music Lessons", "Musiqi Dərsi", 123, ["service"], ["music_lessons", "muzik-dersi"], true),
  c("accounting", "professional", "Muhasebe & Mali Müşavir", "Accounting", "Mühasibat", 131, ["service"], ["accounting", "muhasebe", "mali-musavir"], true),
  c("legal", "professional", "Hukuk & Avukat", "Legal", "Hüquq", 132, ["service"], ["legal", "avukat", "hukuk"], true),
  c("real_estate", "professional", "Emlak", "Real Estate", "Daşınmaz Əmlak", 133, ["service"], ["real_estate", "emlak"], true),
  c("insurance", "professional", "Sigorta", "Insurance", "Sığorta", 134, ["service"], ["insurance", "sigorta"], true),
  c("photography", "wedding_events", "Fotoğraf & Video", "Photography", "Fotoqrafiya", 141, ["service"], ["photography", "fotograf", "video-cekimi"], true),
  c("catering_event", "wedding_events", "Catering & Yemek", "Event Catering", "Catering", 142, ["service"], ["catering_event", "catering", "dugun-yemek"], true),
  c("dj_sound", "wedding_events", "DJ & Ses Sistemi", "DJ & Sound", "DJ", 143, ["service"], ["dj_sound", "dj", "ses-sistemi"], true),
];

export const MAX_CATEGORIES = 3;

const ALIASES: Record<string, string> = {
  health: 'health_clinic',
  saglik: 'health_clinic',
  sports: 'gym',
  spor: 'gym',
  parking: 'parking_lot',
  cleaning: 'home_cleaning',
  temizlik: 'home_cleaning',
  repair: 'phone_repair',
  tamir: 'phone_repair',
};

const own = (o: object, k: string) => Object.prototype.hasOwnProperty.call(o, k);
const BY_KEY = new Map(CATEGORY_TREE.map((e) => [e.categoryId.toLowerCase(), e]));
const BY_LEGACY = new Map<string, Category>();
for (const e of CATEGORY_TREE) for (const l of e.legacyIds) if (!BY_LEGACY.has(l.toLowerCase())) BY_LEGACY.set(l.toLowerCase(), e);

export const isSelectable = (id: string) => {
  const e = CATEGORY_TREE.find((x) => x.categoryId === id);
  return !!e && e.isSelectable && !!e.parentCategoryId;
};
export const groupOf = (id: string) => CATEGORY_TREE.find((x) => x.categoryId === id)?.parentCategoryId ?? null;

/** Any stored or legacy value to a key of the tree, or null. */
export function normaliseCategory(value: unknown): string | null {
  if (typeof value !== 'string' || value.trim() === '') return null;
  const trimmed = value.trim();
  const lower = trimmed.toLowerCase();
  if (own(ALIASES, lower)) return ALIASES[lower];
  const found = BY_KEY.get(lower) ?? BY_LEGACY.get(lower);
  if (found) {
    const key = found.categoryId.toLowerCase();
    if (!found.isSelectable || !found.parentCategoryId) return own(ALIASES, key) ? ALIASES[key] : found.categoryId;
    return found.categoryId;
  }
  return CATEGORY_TREE.some((e) => e.categoryId === trimmed) ? trimmed : null;
}

export type CategoryCheck = { ok: true; categoryIds: string[]; primaryCategoryId: string } | { ok: false; error: string };

/** The check a business's choice must pass before it is saved. */
export function checkCategories(categoryIds: readonly string[], primaryCategoryId?: string | null): CategoryCheck {
  if (categoryIds.length === 0) return { ok: false, error: 'En az bir kategori seçmelisiniz.' };
  if (categoryIds.length > MAX_CATEGORIES) return { ok: false, error: 'En fazla 3 kategori seçebilirsiniz.' };
  const kept: string[] = [];
  const groups = new Set<string>();
  for (const entry of categoryIds) {
    const key = normaliseCategory(entry);
    if (!key || !isSelectable(key)) return { ok: false, error: `Geçersiz kategori: ${entry}` };
    if (kept.includes(key)) continue;
    const group = groupOf(key)!;
    if (groups.has(group)) return { ok: false, error: 'Aynı üst kategoriden yalnızca bir alt kategori seçilebilir.' };
    groups.add(group);
    kept.push(key);
  }
  const primary = primaryCategoryId && kept.includes(primaryCategoryId) ? primaryCategoryId : kept[0];
  return { ok: true, categoryIds: kept, primaryCategoryId: primary };
}

export interface CategoryChoice {
  categoryIds: string[];
  primaryCategoryId: string;
}

/** A business's choice as loaded: its selectable picks, else its normalised `categoryId`, else restaurant. */
export function initialChoice(business: { categoryIds?: unknown; categoryId?: unknown; primaryCategoryId?: unknown } | null | undefined): CategoryChoice {
  const raw = [...(Array.isArray(business?.categoryIds) ? business!.categoryIds : []), business?.categoryId];
  const picks: string[] = [];
  for (const v of raw) {
    const key = normaliseCategory(v);
    if (key && isSelectable(key) && !picks.includes(key)) picks.push(key);
  }
  const ids = picks.length > 0 ? picks : [normaliseCategory(business?.categoryId) ?? 'restaurant'];
  const primary = typeof business?.primaryCategoryId === 'string' && ids.includes(business.primaryCategoryId) ? business.primaryCategoryId : ids[0];
  return { categoryIds: ids, primaryCategoryId: primary };
}

/** A name in the language: plain text as it is, else the language's text, else the Turkish one. */
export function categoryName(name: CategoryName | undefined, language: string): string {
  if (typeof name === 'string') return name;
  if (!name) return '';
  return name[language] ?? name.tr ?? '';
}

/** The server's tree as the picker reads it; entries without an id are dropped. */
export function readServerTree(list: unknown): Category[] {
  if (!Array.isArray(list)) return [];
  const out: Category[] = [];
  for (const e of list) {
    if (!e || typeof e !== 'object') continue;
    const r = e as Record<string, unknown>;
    const id = r.categoryId ?? r._id;
    if (id === undefined || id === null || String(id) === '') continue;
    out.push({
      categoryId: String(id),
      parentCategoryId: typeof r.parentCategoryId === 'string' && r.parentCategoryId ? r.parentCategoryId : null,
      name: r.name && typeof r.name === 'object' ? (r.name as Record<string, string>) : String(r.name ?? ''),
      sortOrder: typeof r.sortOrder === 'number' ? r.sortOrder : 0,
      legacyIds: [],
      scopes: [],
      isSelectable: r.isSelectable === true,
      icon: r.icon,
    });
  }
  return out;
}

export interface PickerGroup {
  group: Category;
  categories: Category[];
}

/** The server's groups in its order when it has any, else the built-in groups by sort order. */
export function pickerGroups(server: readonly Category[]): PickerGroup[] {
  const serverGroups = server.filter((e) => !e.parentCategoryId);
  if (serverGroups.length > 0) {
    return serverGroups.map((group) => ({ group, categories: server.filter((e) => e.parentCategoryId === group.categoryId) }));
  }
  const bySort = (a: Category, b: Category) => a.sortOrder - b.sortOrder;
  return CATEGORY_TREE.filter((e) => !e.parentCategoryId)
    .sort(bySort)
    .map((group) => ({ group, categories: CATEGORY_TREE.filter((e) => e.parentCategoryId === group.categoryId).sort(bySort) }));
}

/** Clicking a category: a chosen one is removed; another replaces its group's pick and goes last. */
export function toggleCategory(choice: CategoryChoice, id: string, groups: readonly PickerGroup[]): CategoryChoice {
  let ids: string[];
  if (choice.categoryIds.includes(id)) ids = choice.categoryIds.filter((x) => x !== id);
  else {
    const group = groups.find((g) => g.categories.some((c) => c.categoryId === id));
    const siblings = new Set(group?.categories.map((c) => c.categoryId) ?? []);
    ids = [...choice.categoryIds.filter((x) => !siblings.has(x)), id];
  }
  const primary = ids.includes(choice.primaryCategoryId) ? choice.primaryCategoryId : (ids[0] ?? '');
  return { categoryIds: ids, primaryCategoryId: primary };
}
