-- Business setup: the public profile of businesses and branches, their hours, gallery and payment methods,
-- the fixed category tree with each business's picks, the marketplace's packages and review photos.
ALTER TABLE businesses ADD COLUMN description TEXT NOT NULL DEFAULT '';
ALTER TABLE businesses ADD COLUMN email TEXT NOT NULL DEFAULT '';
ALTER TABLE businesses ADD COLUMN whatsapp TEXT NOT NULL DEFAULT '';
ALTER TABLE businesses ADD COLUMN website TEXT NOT NULL DEFAULT '';
ALTER TABLE businesses ADD COLUMN instagram TEXT NOT NULL DEFAULT '';
ALTER TABLE businesses ADD COLUMN facebook TEXT NOT NULL DEFAULT '';
ALTER TABLE businesses ADD COLUMN cover_image TEXT NOT NULL DEFAULT '';
ALTER TABLE businesses ADD COLUMN logo TEXT NOT NULL DEFAULT '';
ALTER TABLE businesses ADD COLUMN city TEXT NOT NULL DEFAULT '';
ALTER TABLE businesses ADD COLUMN district TEXT NOT NULL DEFAULT '';
ALTER TABLE businesses ADD COLUMN location_lat REAL;
ALTER TABLE businesses ADD COLUMN location_lng REAL;
-- Seven days, each {day, closed, timeRanges: [{open, close}]}, as the panel writes them.
ALTER TABLE businesses ADD COLUMN working_hours TEXT NOT NULL DEFAULT '[]';
-- Picture URLs in display order.
ALTER TABLE businesses ADD COLUMN gallery TEXT NOT NULL DEFAULT '[]';
ALTER TABLE businesses ADD COLUMN rating REAL NOT NULL DEFAULT 0;
-- {cash: {enabled}, online: {enabled, ...}}; NULL = never set (the panel's default applies).
ALTER TABLE businesses ADD COLUMN payment_settings TEXT;
-- The payment provider's sub-merchant status: 'active', 'pending', another value, or NULL (never applied).
ALTER TABLE businesses ADD COLUMN iyzico_status TEXT;

ALTER TABLE branches ADD COLUMN description TEXT NOT NULL DEFAULT '';
ALTER TABLE branches ADD COLUMN phone TEXT NOT NULL DEFAULT '';
ALTER TABLE branches ADD COLUMN email TEXT NOT NULL DEFAULT '';
ALTER TABLE branches ADD COLUMN whatsapp TEXT NOT NULL DEFAULT '';
ALTER TABLE branches ADD COLUMN address TEXT NOT NULL DEFAULT '';
ALTER TABLE branches ADD COLUMN cover_image TEXT NOT NULL DEFAULT '';
ALTER TABLE branches ADD COLUMN logo TEXT NOT NULL DEFAULT '';
ALTER TABLE branches ADD COLUMN city TEXT NOT NULL DEFAULT '';
ALTER TABLE branches ADD COLUMN district TEXT NOT NULL DEFAULT '';
ALTER TABLE branches ADD COLUMN location_lat REAL;
ALTER TABLE branches ADD COLUMN location_lng REAL;
ALTER TABLE branches ADD COLUMN working_hours TEXT NOT NULL DEFAULT '[]';
-- NULL = the branch takes the business's payment methods.
ALTER TABLE branches ADD COLUMN payment_settings TEXT;

-- The fixed two-level tree: groups (no parent, never selectable) and the categories under them.
CREATE TABLE categories (
  category_id   TEXT PRIMARY KEY,
  parent_id     TEXT REFERENCES categories(category_id),
  name          TEXT NOT NULL,            -- {"tr","en","az"}
  sort_order    INTEGER NOT NULL,
  legacy_ids    TEXT NOT NULL DEFAULT '[]',
  scopes        TEXT NOT NULL DEFAULT '[]',
  is_selectable INTEGER NOT NULL DEFAULT 0,
  position      INTEGER NOT NULL
);

-- One to three picks per business, one per group; exactly one of them is the primary.
CREATE TABLE business_categories (
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  category_id TEXT NOT NULL REFERENCES categories(category_id),
  position    INTEGER NOT NULL,
  is_primary  INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (business_id, category_id)
);

-- What the marketplace sells: one base plan and the add-ons.
CREATE TABLE packages (
  slug          TEXT PRIMARY KEY,
  type          TEXT NOT NULL CHECK (type IN ('base', 'addon')),
  name          TEXT NOT NULL,            -- {"tr","en"}
  description   TEXT NOT NULL,            -- {"tr","en"}
  monthly_price REAL NOT NULL,
  position      INTEGER NOT NULL
);
INSERT INTO packages (slug, type, name, description, monthly_price, position) VALUES
  ('base', 'base', '{"tr":"Temel Plan","en":"Base Plan"}', '{"tr":"Panel, sipariş ve katalog yönetimi","en":"Panel, orders and catalog management"}', 599, 0),
  ('delivery', 'addon', '{"tr":"Teslimat","en":"Delivery"}', '{"tr":"Kurye ve teslimat bölgeleri","en":"Couriers and delivery zones"}', 79, 1),
  ('appointment', 'addon', '{"tr":"Randevu","en":"Appointment"}', '{"tr":"Online randevu ve rezervasyon","en":"Online appointments and reservations"}', 0, 2),
  ('parking', 'addon', '{"tr":"Otopark","en":"Parking"}', '{"tr":"Otopark alanı ve rezervasyon yönetimi","en":"Parking spaces and reservations"}', 149, 3),
  ('premium', 'addon', '{"tr":"Premium","en":"Premium"}', '{"tr":"Aramalarda öne çıkan işletme","en":"Featured in search results"}', 199, 4),
  ('analytics', 'addon', '{"tr":"Analitik","en":"Analytics"}', '{"tr":"Ayrıntılı satış ve müşteri raporları","en":"Detailed sales and customer reports"}', 99, 5),
  ('campaigns', 'addon', '{"tr":"Kampanyalar","en":"Campaigns"}', '{"tr":"İndirim ve kupon yönetimi","en":"Discounts and coupons"}', 69, 6),
  ('qrMenu', 'addon', '{"tr":"QR Menü","en":"QR Menu"}', '{"tr":"Masaya özel QR menü ve sipariş","en":"Table QR menu and ordering"}', 0, 7),
  ('api', 'addon', '{"tr":"API Erişimi","en":"API Access"}', '{"tr":"Kurumsal entegrasyonlar","en":"Enterprise integrations"}', 499, 8),
  ('prioritySupport', 'addon', '{"tr":"Öncelikli Destek","en":"Priority Support"}', '{"tr":"7/24 öncelikli destek hattı","en":"24/7 priority support"}', 149, 9);

-- Photos of the business's reviews on outside review sites (read-only in the panel).
CREATE TABLE review_photos (
  id          TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  src         TEXT NOT NULL,
  source      TEXT NOT NULL,
  position    INTEGER NOT NULL
);
CREATE INDEX review_photos_business ON review_photos(business_id, position);

INSERT INTO categories (category_id, parent_id, name, sort_order, legacy_ids, scopes, is_selectable, position) VALUES
  ('food_drink', NULL, '{"tr": "Yeme & İçme", "en": "Food & Drink", "az": "Yemək & İçki"}', 10, '["restoran-kafe", "food-drink"]', '[]', 0, 0),
  ('pet_animal', NULL, '{"tr": "Evcil Hayvan", "en": "Pets", "az": "Ev Heyvanları"}', 20, '["evcil-hayvan", "pets", "ev-heyvani", "veteriner-petshop"]', '[]', 0, 1),
  ('beauty_care', NULL, '{"tr": "Güzellik & Bakım", "en": "Beauty & Care", "az": "Gözəllik & Baxım"}', 30, '[]', '[]', 0, 2),
  ('health', NULL, '{"tr": "Sağlık", "en": "Health", "az": "Səhiyyə"}', 40, '[]', '[]', 0, 3),
  ('home_auto', NULL, '{"tr": "Ev & Oto", "en": "Home & Auto", "az": "Ev & Avto"}', 50, '[]', '[]', 0, 4),
  ('mobility', NULL, '{"tr": "Ulaşım & Konaklama", "en": "Mobility & Stay", "az": "Nəqliyyat & Qalma"}', 60, '[]', '[]', 0, 5),
  ('sports', NULL, '{"tr": "Spor & Aktivite", "en": "Sports & Fitness", "az": "İdman"}', 70, '[]', '[]', 0, 6),
  ('parking', NULL, '{"tr": "Otopark", "en": "Parking", "az": "Otopark"}', 80, '["otopark"]', '[]', 0, 7),
  ('construction_renovation', NULL, '{"tr": "İnşaat & Tadilat", "en": "Construction & Renovation", "az": "Tikinti & Təmir"}', 90, '[]', '[]', 0, 8),
  ('garden_outdoor', NULL, '{"tr": "Bahçe & Peyzaj", "en": "Garden & Outdoor", "az": "Bağ & Landşaft"}', 100, '[]', '[]', 0, 9),
  ('education', NULL, '{"tr": "Eğitim & Kurs", "en": "Education & Courses", "az": "Təhsil & Kurs"}', 110, '[]', '[]', 0, 10),
  ('professional', NULL, '{"tr": "Profesyonel Hizmet", "en": "Professional Services", "az": "Peşəkar Xidmət"}', 120, '[]', '[]', 0, 11),
  ('wedding_events', NULL, '{"tr": "Düğün & Organizasyon", "en": "Wedding & Events", "az": "Toy & Təşkilat"}', 130, '[]', '[]', 0, 12),
  ('restaurant', 'food_drink', '{"tr": "Restoran", "en": "Restaurant", "az": "Restoran"}', 11, '["restaurant", "restoran", "fastfood", "food_service"]', '["product"]', 1, 13),
  ('cafe', 'food_drink', '{"tr": "Kafe", "en": "Cafe", "az": "Kafe"}', 12, '["cafe", "kafe", "pastane"]', '["product"]', 1, 14),
  ('bakery', 'food_drink', '{"tr": "Fırın & Pastane", "en": "Bakery", "az": "Çörəkxana"}', 13, '["bakery", "firin", "pastane-firin"]', '["product"]', 1, 15),
  ('butcher', 'food_drink', '{"tr": "Kasap & Şarküteri", "en": "Butcher", "az": "Qəssab"}', 14, '["butcher", "kasap", "sarkuteri"]', '["product"]', 1, 16),
  ('grocery', 'food_drink', '{"tr": "Market & Bakkal", "en": "Grocery", "az": "Market"}', 15, '["grocery", "market", "bakkal"]', '["product"]', 1, 17),
  ('veterinary', 'pet_animal', '{"tr": "Veteriner", "en": "Veterinary", "az": "Veterinar"}', 21, '["veteriner", "vet", "vet_petshop"]', '["service", "product"]', 1, 18),
  ('petshop', 'pet_animal', '{"tr": "Petshop", "en": "Pet Shop", "az": "Petshop"}', 22, '["petshop", "pet-shop", "pet_shop"]', '["service", "product"]', 1, 19),
  ('barber', 'beauty_care', '{"tr": "Berber & Kuaför", "en": "Barber", "az": "Bərbər"}', 31, '["barber", "berber", "kuafor"]', '["service"]', 1, 20),
  ('beauty_salon', 'beauty_care', '{"tr": "Güzellik Salonu", "en": "Beauty Salon", "az": "Gözəllik Salonu"}', 32, '["beauty", "guzellik", "guzellik-salonu"]', '["service"]', 1, 21),
  ('nail_salon', 'beauty_care', '{"tr": "Manikür & Pedikür", "en": "Nail Salon", "az": "Manikür"}', 33, '["nail_salon", "manikur", "pedikur", "nail"]', '["service"]', 1, 22),
  ('spa_massage', 'beauty_care', '{"tr": "SPA & Masaj", "en": "SPA & Massage", "az": "SPA & Masaj"}', 34, '["spa", "masaj", "massage", "spa_massage"]', '["service"]', 1, 23),
  ('health_clinic', 'health', '{"tr": "Sağlık Merkezi", "en": "Health Clinic", "az": "Sağlamlıq Mərkəzi"}', 41, '["saglik-merkezi", "clinic"]', '["service"]', 1, 24),
  ('dental_clinic', 'health', '{"tr": "Diş Kliniği", "en": "Dental Clinic", "az": "Diş Klinikası"}', 42, '["dental", "dis", "dis-klinigi"]', '["service"]', 1, 25),
  ('pharmacy', 'health', '{"tr": "Eczane", "en": "Pharmacy", "az": "Aptek"}', 43, '["pharmacy", "eczane", "aptek"]', '["product"]', 1, 26),
  ('physiotherapy', 'health', '{"tr": "Fizik Tedavi", "en": "Physiotherapy", "az": "Fizioterapiya"}', 44, '["physiotherapy", "fizik-tedavi", "fizyoterapi"]', '["service"]', 1, 27),
  ('optician', 'health', '{"tr": "Gözlükçü & Optik", "en": "Optician", "az": "Optika"}', 45, '["optician", "gozlukcu", "optik"]', '["product", "service"]', 1, 28),
  ('home_cleaning', 'home_auto', '{"tr": "Ev Temizliği", "en": "Home Cleaning", "az": "Ev Təmizliyi"}', 51, '["cleaning", "temizlik", "home_cleaning"]', '["service"]', 1, 29),
  ('carpet_cleaning', 'home_auto', '{"tr": "Halı & Koltuk Yıkama", "en": "Carpet Cleaning", "az": "Xalça Yuma"}', 52, '["carpet_cleaning", "hali-yikama", "hali yikama", "halı yıkama"]', '["service"]', 1, 30),
  ('office_cleaning', 'home_auto', '{"tr": "Ofis & İnşaat Sonrası Temizlik", "en": "Office Cleaning", "az": "Ofis Təmizliyi"}', 53, '["office_cleaning", "ofis-temizlik", "insaat-sonrasi"]', '["service"]', 1, 31),
  ('shoe_repair', 'home_auto', '{"tr": "Ayakkabı & Deri Tamir", "en": "Shoe Repair", "az": "Ayaqqabı Təmiri"}', 54, '["shoe_repair", "ayakkabi-tamir", "ayakkabı tamir"]', '["service"]', 1, 32),
  ('phone_repair', 'home_auto', '{"tr": "Telefon & Tablet Tamir", "en": "Phone Repair", "az": "Telefon Təmiri"}', 55, '["phone_repair", "telefon-tamir", "tablet-tamir"]', '["service"]', 1, 33),
  ('computer_repair', 'home_auto', '{"tr": "Bilgisayar Tamir", "en": "Computer Repair", "az": "Kompüter Təmiri"}', 56, '["computer_repair", "bilgisayar-tamir", "pc-tamir"]', '["service"]', 1, 34),
  ('appliance_repair', 'home_auto', '{"tr": "Beyaz Eşya & Kombi Servisi", "en": "Appliance Repair", "az": "Məişət Texnikası"}', 57, '["appliance_repair", "beyaz-esya", "kombi", "kombi-servis"]', '["service"]', 1, 35),
  ('auto_repair', 'home_auto', '{"tr": "Oto Servis & Kaporta", "en": "Auto Repair", "az": "Avto Servis"}', 58, '["auto_repair", "oto", "oto-servis", "kaporta"]', '["service"]', 1, 36),
  ('plumbing', 'home_auto', '{"tr": "Tesisatçı", "en": "Plumbing", "az": "Santexnik"}', 59, '["plumbing", "tesisat", "tesisatci"]', '["service"]', 1, 37),
  ('electrical', 'home_auto', '{"tr": "Elektrikçi", "en": "Electrical", "az": "Elektrik"}', 60, '["electrical", "elektrik", "elektrikci"]', '["service"]', 1, 38),
  ('painting', 'home_auto', '{"tr": "Boya & Badana", "en": "Painting", "az": "Rəngsazlıq"}', 61, '["painting", "boya", "boyaci", "badana"]', '["service"]', 1, 39),
  ('locksmith', 'home_auto', '{"tr": "Çilingir & Anahtar", "en": "Locksmith", "az": "Çilingər"}', 62, '["locksmith", "cilingir", "anahtar"]', '["service"]', 1, 40),
  ('tailor', 'home_auto', '{"tr": "Terzi", "en": "Tailor", "az": "Tərzi"}', 63, '["tailor", "terzi"]', '["service", "product"]', 1, 41),
  ('repair', 'home_auto', '{"tr": "Tamir & Teknik Servis (Eski)", "en": "Repair (Legacy)", "az": "Təmir (Köhnə)"}', 64, '["repair", "tamir", "teknik-servis"]', '["service"]', 0, 42),
  ('taxi', 'mobility', '{"tr": "Taksi", "en": "Taxi", "az": "Taksi"}', 71, '["taxi"]', '["service"]', 1, 43),
  ('hotel', 'mobility', '{"tr": "Otel & Konaklama", "en": "Hotel & Stay", "az": "Otel"}', 72, '["otel", "hotel", "konaklama"]', '["room"]', 1, 44),
  ('moving_service', 'mobility', '{"tr": "Evden Eve Nakliyat", "en": "Home Moving", "az": "Evdən evə daşıma"}', 73, '["nakliyat", "tasima", "evden-eve-nakliyat", "moving", "nakliye"]', '["service"]', 1, 45),
  ('car_rental', 'mobility', '{"tr": "Araç Kiralama", "en": "Car Rental", "az": "Avto Kirayə"}', 74, '["car_rental", "arac-kiralama", "rent-a-car"]', '["service"]', 1, 46),
  ('gym', 'sports', '{"tr": "Spor Salonu", "en": "Gym", "az": "İdman Zalı"}', 81, '["sport", "spor-salonu", "fitness"]', '["service"]', 1, 47),
  ('swimming_pool', 'sports', '{"tr": "Yüzme Havuzu", "en": "Swimming Pool", "az": "Üzgüçülük Hovuzu"}', 82, '["swimming_pool", "yuzme-havuzu", "havuz"]', '["service"]', 1, 48),
  ('martial_arts', 'sports', '{"tr": "Dövüş Sanatları", "en": "Martial Arts", "az": "Döyüş İncəsənəti"}', 83, '["martial_arts", "dovus-sanatlari", "kickboks", "karate"]', '["service"]', 1, 49),
  ('kids_play', 'sports', '{"tr": "Oyun Parkı & Eğlence", "en": "Kids Play", "az": "Oyun Parkı"}', 84, '["kids_play", "oyun-parki", "eglence-merkezi"]', '["service"]', 1, 50),
  ('parking_lot', 'parking', '{"tr": "Otopark", "en": "Parking", "az": "Otopark"}', 91, '["parking_lot"]', '["service"]', 1, 51),
  ('renovation', 'construction_renovation', '{"tr": "Tadilat & Dekorasyon", "en": "Renovation", "az": "Təmirat"}', 101, '["renovation", "tadilat", "dekorasyon"]', '["service"]', 1, 52),
  ('carpentry', 'construction_renovation', '{"tr": "Marangoz & Ahşap", "en": "Carpentry", "az": "Dülgərlik"}', 102, '["carpentry", "marangoz", "ahsap"]', '["service"]', 1, 53),
  ('glass_aluminum', 'construction_renovation', '{"tr": "Cam & Alüminyum", "en": "Glass & Aluminum", "az": "Şüşə & Alüminium"}', 103, '["glass_aluminum", "cam", "aluminyum"]', '["service"]', 1, 54),
  ('roofing', 'construction_renovation', '{"tr": "Çatı & İzolasyon", "en": "Roofing", "az": "Dam"}', 104, '["roofing", "cati", "izolasyon"]', '["service"]', 1, 55),
  ('landscaping', 'garden_outdoor', '{"tr": "Peyzaj & Bahçe Bakım", "en": "Landscaping", "az": "Landşaft"}', 111, '["landscaping", "peyzaj", "bahce"]', '["service"]', 1, 56),
  ('pool_service', 'garden_outdoor', '{"tr": "Havuz Bakım", "en": "Pool Service", "az": "Hovuz Xidməti"}', 112, '["pool_service", "havuz-bakim"]', '["service"]', 1, 57),
  ('pest_control', 'garden_outdoor', '{"tr": "Haşere & İlaçlama", "en": "Pest Control", "az": "Zərərverən"}', 113, '["pest_control", "ilaclama", "hasere"]', '["service"]', 1, 58),
  ('driving_school', 'education', '{"tr": "Sürücü Kursu", "en": "Driving School", "az": "Sürücülük Kursu"}', 121, '["driving_school", "surucu-kursu", "ehliyet"]', '["service"]', 1, 59),
  ('language_course', 'education', '{"tr": "Dil Kursu", "en": "Language Course", "az": "Dil Kursu"}', 122, '["language_course", "dil-kursu"]', '["service"]', 1, 60),
  ('music_lessons', 'education', '{"tr": "Müzik Dersi", "en": "Music Lessons", "az": "Musiqi Dərsi"}', 123, '["music_lessons", "muzik-dersi"]', '["service"]', 1, 61),
  ('accounting', 'professional', '{"tr": "Muhasebe & Mali Müşavir", "en": "Accounting", "az": "Mühasibat"}', 131, '["accounting", "muhasebe", "mali-musavir"]', '["service"]', 1, 62),
  ('legal', 'professional', '{"tr": "Hukuk & Avukat", "en": "Legal", "az": "Hüquq"}', 132, '["legal", "avukat", "hukuk"]', '["service"]', 1, 63),
  ('real_estate', 'professional', '{"tr": "Emlak", "en": "Real Estate", "az": "Daşınmaz Əmlak"}', 133, '["real_estate", "emlak"]', '["service"]', 1, 64),
  ('insurance', 'professional', '{"tr": "Sigorta", "en": "Insurance", "az": "Sığorta"}', 134, '["insurance", "sigorta"]', '["service"]', 1, 65),
  ('photography', 'wedding_events', '{"tr": "Fotoğraf & Video", "en": "Photography", "az": "Fotoqrafiya"}', 141, '["photography", "fotograf", "video-cekimi"]', '["service"]', 1, 66),
  ('catering_event', 'wedding_events', '{"tr": "Catering & Yemek", "en": "Event Catering", "az": "Catering"}', 142, '["catering_event", "catering", "dugun-yemek"]', '["service"]', 1, 67),
  ('dj_sound', 'wedding_events', '{"tr": "DJ & Ses Sistemi", "en": "DJ & Sound", "az": "DJ"}', 143, '["dj_sound", "dj", "ses-sistemi"]', '["service"]', 1, 68);
