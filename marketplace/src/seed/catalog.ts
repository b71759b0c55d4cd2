import type { Db } from '../core/db.js';
import { newId } from '../core/ids.js';
import { prep } from '../core/db.js';
import { withCheckDigit } from '../resources/catalog/product-db.js';
import { demoPicture } from '../resources/catalog/pictures.js';
import * as q from '../resources/catalog/queries.js';
import { blankProduct, blankService, type ProductRecord, type ServiceRecord } from '../resources/catalog/rules.js';
import type { OptionGroup } from '../resources/catalog/schema.js';

/** Barcodes the marketplace knows: [code body without check digit, brand, Turkish name, English name, category, picture]. */
const BARCODES: [string, string, string | null, string | null, string, string][] = [
  ['869100000001', 'Yayla', 'Yayla Ayran 300 ml', 'Ayran 300 ml', 'İçecek', 'ayran'],
  ['869100000002', 'Yayla', 'Süzme Yoğurt 500 g', 'Strained Yoghurt 500 g', 'Süt Ürünleri', 'yogurt'],
  ['869100000003', 'Doğa', 'Doğa Şalgam Suyu Acılı 1 L', 'Hot Turnip Juice 1 L', 'İçecek', 'salgam'],
  ['869100000004', 'Doğa', 'Nar Ekşisi 250 ml', null, 'Soslar', 'nar-eksisi'],
  ['869100000005', 'Serinlik', 'Serinlik Kola 330 ml', 'Cola 330 ml', 'İçecek', 'kola'],
  ['869100000006', 'Serinlik', 'Gazoz 250 ml', 'Lemon Soda 250 ml', 'İçecek', 'gazoz'],
  ['869100000007', 'Serinlik', 'Şeftali Aromalı Soğuk Çay 330 ml', 'Peach Iced Tea 330 ml', 'İçecek', 'soguk-cay'],
  ['869100000008', 'Berrak', 'Berrak Doğal Mineralli Su 200 ml', 'Natural Mineral Water 200 ml', 'İçecek', 'maden-suyu'],
  ['869100000009', 'Berrak', 'Içme Suyu 0,5 L', 'Drinking Water 0.5 L', 'İçecek', 'su'],
  ['869100000010', 'Ova', 'Ova Bulgur Pilavlık 1 kg', 'Coarse Bulgur 1 kg', 'Gıda', 'bulgur'],
  ['869100000011', 'Ova', 'Kırmızı Mercimek 1 kg', 'Red Lentils 1 kg', 'Gıda', 'mercimek'],
  ['869100000012', 'Ova', 'Baldo Pirinç 2,5 kg', 'Baldo Rice 2.5 kg', 'Gıda', 'pirinc'],
  ['869100000013', 'Zeytindalı', 'Zeytindalı Sızma Zeytinyağı 1 L', 'Extra Virgin Olive Oil 1 L', 'Gıda', 'zeytinyagi'],
  ['869100000014', 'Zeytindalı', 'Siyah Zeytin 400 g', 'Black Olives 400 g', 'Kahvaltılık', 'zeytin'],
  ['869100000015', 'Arıkent', 'Arıkent Çiçek Balı 850 g', 'Flower Honey 850 g', 'Kahvaltılık', 'bal'],
  ['869100000016', 'Arıkent', 'Tahin Pekmez 350 g', null, 'Kahvaltılık', 'tahin-pekmez'],
  ['869100000017', 'Tatlıca', 'Tatlıca Fındıklı Çikolata 80 g', 'Hazelnut Chocolate 80 g', 'Atıştırmalık', 'cikolata'],
  ['869100000018', 'Tatlıca', 'Tatlıca Kakaolu Gofret 40 g', 'Cocoa Wafer 40 g', 'Atıştırmalık', 'gofret'],
  ['869100000019', 'Tatlıca', 'Tereyağlı Bisküvi 150 g', 'Butter Biscuits 150 g', 'Atıştırmalık', 'biskuvi'],
  ['869100000020', 'Çıtır', 'Çıtır Klasik Patates Cipsi 110 g', 'Classic Potato Crisps 110 g', 'Atıştırmalık', 'cips'],
  ['869100000021', 'Çıtır', 'Tuzlu Fıstık 150 g', 'Salted Peanuts 150 g', 'Atıştırmalık', 'fistik'],
  ['869100000022', 'Demli', 'Demli Siyah Çay 1 kg', 'Black Tea 1 kg', 'İçecek', 'cay'],
  ['869100000023', 'Demli', 'Türk Kahvesi 100 g', 'Turkish Coffee 100 g', 'İçecek', 'turk-kahvesi'],
  ['869100000024', 'Köpük', 'Köpük Argan Yağlı Şampuan 400 ml', 'Argan Oil Shampoo 400 ml', 'Kişisel Bakım', 'sampuan'],
  ['869100000025', 'Köpük', 'Güçlü Tutuş Saç Spreyi 250 ml', 'Strong Hold Hair Spray 250 ml', 'Stil Urunleri', 'sac-spreyi'],
  ['869100000026', 'Köpük', 'Sakal Bakım Yağı 30 ml', 'Beard Oil 30 ml', 'Sakal Bakimi', 'sakal-yagi'],
  ['869100000027', 'Temizsu', 'Temizsu Sıvı Sabun 1,5 L', 'Liquid Soap 1.5 L', 'Temizlik', 'sabun'],
  ['869100000028', 'Temizsu', 'Islak Mendil 90 adet', 'Wet Wipes 90 pcs', 'Temizlik', 'mendil'],
  ['869100000029', 'Yolcu', 'Yolcu Araç Kokusu Vanilya', 'Car Air Freshener Vanilla', 'Aksesuarlar', 'arac-kokusu'],
  ['869100000030', 'Yolcu', 'Cam Suyu 3 L', 'Screen Wash 3 L', 'Aksesuarlar', 'cam-suyu'],
  ['869100000031', 'Fırın Usta', 'Fırın Usta Tam Buğday Ekmeği 500 g', 'Wholewheat Bread 500 g', 'Gıda', 'ekmek'],
  ['869100000032', 'Sütbaşı', 'Sütbaşı Künefe Peyniri 500 g', 'Kunefe Cheese 500 g', 'Süt Ürünleri', 'kunefe-peyniri'],
];

/** The EAN-13 of a demo barcode by its position in the table above (tests and journeys use them). */
export const demoBarcode = (index: number) => withCheckDigit(BARCODES[index][0]);

let idSeq = 0;
const oid = () => `${(++idSeq).toString(36).padStart(4, '0')}${newId().slice(0, 8)}`;
const group = (
  name: string,
  type: 'radio' | 'checkbox',
  required: boolean,
  options: [string, number][],
  maxSelections?: number,
): OptionGroup => ({
  id: oid(),
  name,
  type,
  required,
  maxSelections: type === 'checkbox' ? (maxSelections ?? null) : null,
  options: options.map(([n, priceAdd]) => ({ id: oid(), name: n, priceAdd, isAvailable: true })),
});

const service = (p: Partial<ServiceRecord> & { name: string; price: number }) => blankService(newId(), { serviceType: ['standard'], ...p });
const product = (p: Partial<ProductRecord> & { name: string; price: number }) =>
  blankProduct(newId(), { deliveryOptions: ['standard'], ...p });

interface CatalogIds {
  restaurant: string;
  restaurantBranch1: string;
  restaurantBranch2: string;
  salon: string;
  salonBranch: string;
  hotel: string;
  carPark: string;
  cafe: string;
  cafeBranch: string;
}

/** Demo catalog of every business type, and the marketplace's barcode table. Runs inside the seed's transaction. */
export function seedCatalog(db: Db, ids: CatalogIds, createdAt: string) {
  for (const [body, brand, nameTr, nameEn, category, picture] of BARCODES)
    q.insertBarcode(db, {
      code: withCheckDigit(body),
      brand,
      nameTr: nameTr ?? undefined,
      nameEn: nameEn ?? undefined,
      category,
      images: [demoPicture(picture)],
    });

  const own = (branchId: string | null) => ({ catalog: 'own' as const, branchId });
  const shared = { catalog: 'shared' as const };
  const addS = (biz: string, place: q.Place, s: ServiceRecord) => (q.insertCatalogService(db, biz, place, s, createdAt), s.id);
  const addP = (biz: string, place: q.Place, p: ProductRecord) => (q.insertCatalogProduct(db, biz, place, p, createdAt), p.id);
  const tie = (biz: string, branchId: string, kind: q.Kind, itemId: string, position: number) =>
    q.insertTie(db, { businessId: biz, branchId, kind, itemId, position });

  // Restaurant: a shared menu both branches draw from, and each branch's own dishes.
  const R = ids.restaurant;
  const spice = () =>
    group('Acı seviyesi', 'radio', true, [
      ['Acısız', 0],
      ['Az acılı', 0],
      ['Acılı', 0],
    ]);
  const extras = () =>
    group(
      'Ekstralar',
      'checkbox',
      false,
      [
        ['Ekstra lavaş', 15],
        ['Közlenmiş biber', 20],
        ['Cacık', 35],
      ],
      2,
    );
  const adana = addP(
    R,
    shared,
    product({
      id: 'ortak_1700000000001',
      name: 'Adana Kebap',
      description: 'Zırhla çekilmiş kuzu eti, közde.',
      price: 0,
      category: 'Kebaplar',
      images: [demoPicture('adana-kebap')],
      variants: [
        { name: '1 Porsiyon', price: 420 },
        { name: '1.5 Porsiyon', price: 590 },
      ],
      optionGroups: [spice(), extras()],
      deliveryOptions: ['standard', 'pickup_delivery'],
      unitType: 'portion',
      rating: 4.7,
      reviewCount: 38,
    }),
  );
  const lahmacun = addP(
    R,
    shared,
    product({
      id: 'ortak_1700000000002',
      name: 'Lahmacun',
      description: 'İnce hamur, bol yeşillik.',
      price: 110,
      category: 'Pide ve Lahmacun',
      images: [demoPicture('lahmacun')],
      deliveryOptions: ['standard', 'pickup_delivery'],
      unitType: 'portion',
      rating: 4.5,
      reviewCount: 21,
    }),
  );
  const ayran = addP(
    R,
    shared,
    product({
      id: 'ortak_1700000000003',
      name: 'Ayran',
      price: 40,
      category: 'İçecekler',
      barcode: demoBarcode(0),
      images: [demoPicture('ayran')],
      stock: 120,
      deliveryOptions: ['standard', 'pickup_delivery'],
    }),
  );
  const kunefe = addP(
    R,
    shared,
    product({
      id: 'ortak_1700000000004',
      name: 'Künefe',
      description: 'Hatay usulü, antep fıstıklı.',
      price: 180,
      category: 'Tatlılar',
      images: [demoPicture('kunefe')],
      optionGroups: [
        group('Yanında', 'radio', false, [
          ['Sade', 0],
          ['Kaymaklı', 30],
          ['Dondurmalı', 40],
        ]),
      ],
      unitType: 'portion',
    }),
  );
  addP(R, shared, product({ id: 'ortak_1700000000005', name: 'Mercimek Çorbası', price: 90, category: 'Çorbalar', unitType: 'portion' }));
  const birthday = addS(
    R,
    shared,
    service({
      id: 'ortak_svc_1700000000001',
      name: 'Doğum Günü Organizasyonu',
      description: 'Pasta, süsleme ve özel masa.',
      price: 1500,
      duration: 180,
      category: 'Organizasyon',
      depositAmount: 500,
    }),
  );
  const [k, b] = [ids.restaurantBranch1, ids.restaurantBranch2];
  [adana, lahmacun, ayran, kunefe].forEach((id, i) => tie(R, k, 'product', id, i));
  [lahmacun, ayran].forEach((id, i) => tie(R, b, 'product', id, i));
  tie(R, k, 'service', birthday, 0);
  // Beşiktaş keeps its own, dearer Adana.
  addP(
    R,
    own(b),
    product({
      name: 'Adana Kebap',
      description: 'Beşiktaş usulü, tereyağlı lavaşla.',
      price: 0,
      category: 'Kebaplar',
      images: [demoPicture('adana-kebap')],
      variants: [
        { name: '1 Porsiyon', price: 450 },
        { name: '1.5 Porsiyon', price: 630 },
      ],
      optionGroups: [spice()],
      unitType: 'portion',
      ortakProductId: adana,
    }),
  );
  addP(
    R,
    own(k),
    product({
      name: 'İskender',
      description: 'Tereyağı ve yoğurtla.',
      price: 480,
      category: 'Kebaplar',
      images: [demoPicture('iskender')],
      optionGroups: [
        group('Porsiyon', 'radio', true, [
          ['Tam', 0],
          ['Yarım', 0],
        ]),
        extras(),
      ],
      unitType: 'portion',
      rating: 4.8,
      reviewCount: 54,
    }),
  );
  addP(
    R,
    own(k),
    product({
      name: 'Şalgam',
      price: 45,
      category: 'İçecekler',
      barcode: demoBarcode(2),
      images: [demoPicture('salgam')],
      stock: 0,
      isAvailable: false,
    }),
  );
  addP(
    R,
    own(k),
    product({ name: 'Karışık Pide', price: 260, category: 'Pide ve Lahmacun', isActive: false, isAvailable: false, unitType: 'portion' }),
  );
  addP(
    R,
    own(k),
    product({ name: 'Kola 330 ml', price: 60, category: 'İçecekler', barcode: demoBarcode(4), images: [demoPicture('kola')], stock: 48 }),
  );
  addS(
    R,
    own(k),
    service({
      name: 'Masa Rezervasyonu',
      description: 'Akşam yemeği için masa ayırtın.',
      price: 0,
      pricingModel: 'deposit_then_final',
      requiresAppointment: true,
      depositAmount: 100,
      category: 'Rezervasyon',
    }),
  );
  addP(
    R,
    own(b),
    product({
      name: 'Beyti',
      description: 'Lavaşa sarılı, yoğurtlu.',
      price: 470,
      category: 'Kebaplar',
      images: [demoPicture('beyti')],
      unitType: 'portion',
    }),
  );
  addP(R, own(b), product({ name: 'Su 0,5 L', price: 20, category: 'İçecekler', barcode: demoBarcode(8), stock: 200 }));
  addP(R, own(b), product({ name: 'Sütlaç', price: 120, category: 'Tatlılar', stock: 0, isAvailable: false, unitType: 'portion' }));
  addP(
    R,
    own(b),
    product({ name: 'Zeytinyağı (açık)', price: 640, category: 'Gıda', stock: 12.5, unitType: 'L', barcode: demoBarcode(12) }),
  );
  q.replaceCategories(db, R, ['Kebaplar', 'İçecekler', 'Tatlılar', 'Çorbalar', 'Pide ve Lahmacun']);

  // Salon: the services the appointments already use move into its branch and get their catalog details.
  const S = ids.salon;
  prep(
    db,
    "UPDATE services SET branch_id = ?, service_type = '[\"standard\"]' WHERE business_id = ? AND catalog = 'own' AND branch_id IS NULL",
  ).run(ids.salonBranch, S);
  const details: Record<string, [string, string, number, string]> = {
    'Saç Kesimi': ['Yıkama ve fön dahil.', 'Sac', 100, 'sac-kesimi'],
    Manikür: ['Kalıcı oje seçeneğiyle.', 'Cilt Bakimi', 0, 'manikur'],
    'Cilt Bakımı': ['Derinlemesine temizlik ve maske.', 'Cilt Bakimi', 200, 'cilt-bakimi'],
    Fön: ['', 'Sac', 0, 'fon'],
  };
  for (const [name, [description, category, deposit, picture]] of Object.entries(details))
    prep(db, 'UPDATE services SET description = ?, category = ?, deposit_amount = ?, images = ? WHERE business_id = ? AND name = ?').run(
      description,
      category,
      deposit,
      JSON.stringify([demoPicture(picture)]),
      S,
      name,
    );
  const manicure = (prep(db, "SELECT id FROM services WHERE business_id = ? AND name = 'Manikür'").get(S) as { id: string } | undefined)
    ?.id;
  if (manicure)
    prep(db, 'UPDATE services SET option_groups = ? WHERE id = ?').run(
      JSON.stringify([
        group('Oje', 'radio', true, [
          ['Normal oje', 0],
          ['Kalıcı oje', 150],
        ]),
      ]),
      manicure,
    );
  const salonPlace = own(ids.salonBranch);
  addS(
    S,
    salonPlace,
    service({
      name: 'Gelin Başı',
      description: 'Prova dahil; son fiyat modele göre belirlenir.',
      price: 3000,
      duration: 150,
      category: 'Sac',
      pricingModel: 'deposit_then_final',
      depositAmount: 750,
      rating: 4.9,
      reviewCount: 12,
    }),
  );
  addS(
    S,
    salonPlace,
    service({
      name: 'Keratin Bakımı',
      price: 0,
      duration: 120,
      category: 'Sac Bakimi',
      depositAmount: 300,
      variants: [
        { name: 'Kısa saç', price: 1200 },
        { name: 'Uzun saç', price: 1800 },
      ],
    }),
  );
  addS(S, salonPlace, service({ name: 'Kaş Laminasyonu', price: 450, duration: 45, category: 'Cilt Bakimi', isActive: false }));
  addS(
    S,
    salonPlace,
    service({
      name: 'Saç Boyama Danışmanlığı',
      price: 250,
      duration: 20,
      category: 'Sac',
      requiresAppointment: false,
      serviceType: ['standard', 'pickup_delivery'],
    }),
  );
  addP(
    S,
    salonPlace,
    product({
      name: 'Argan Yağlı Şampuan',
      price: 280,
      category: 'Sac Bakimi',
      barcode: demoBarcode(23),
      images: [demoPicture('sampuan')],
      stock: 12,
    }),
  );
  addP(
    S,
    salonPlace,
    product({ name: 'Saç Spreyi', price: 190, category: 'Stil Urunleri', barcode: demoBarcode(24), stock: 0, isAvailable: false }),
  );
  addP(S, salonPlace, product({ name: 'Sakal Bakım Yağı', price: 220, category: 'Sakal Bakimi', barcode: demoBarcode(25), stock: 7 }));
  q.replaceCategories(db, S, ['Tırnak', 'Gelin']);

  // Hotel and car park: single sites, so their items belong to the business itself.
  const H = ids.hotel;
  addS(
    H,
    own(null),
    service({
      name: 'Havalimanı Transferi',
      price: 900,
      duration: 60,
      category: 'Ulaşım',
      serviceType: ['pickup_delivery'],
      images: [demoPicture('transfer')],
    }),
  );
  addS(
    H,
    own(null),
    service({
      name: 'Spa Masajı',
      price: 1400,
      duration: 50,
      category: 'Spa',
      depositAmount: 300,
      variants: [
        { name: '50 dakika', price: 1400 },
        { name: '80 dakika', price: 2000 },
      ],
    }),
  );
  addS(H, own(null), service({ name: 'Geç Çıkış', price: 600, category: 'Konaklama', requiresAppointment: false }));
  addP(H, own(null), product({ name: 'Minibar Su', price: 35, category: 'Minibar', barcode: demoBarcode(8), stock: 240 }));
  addP(
    H,
    own(null),
    product({ name: 'Otel Bornozu', price: 1250, category: 'Hediyelik', stock: 0, isAvailable: false, images: [demoPicture('bornoz')] }),
  );
  addP(
    H,
    own(null),
    product({
      name: 'Kahvaltı Tabağı',
      price: 350,
      category: 'Oda Servisi',
      unitType: 'portion',
      optionGroups: [
        group('Yumurta', 'radio', true, [
          ['Haşlanmış', 0],
          ['Sahanda', 0],
          ['Omlet', 20],
        ]),
      ],
    }),
  );
  const C = ids.carPark;
  addS(
    C,
    own(null),
    service({
      name: 'Saatlik Otopark',
      price: 80,
      category: 'Otopark',
      requiresAppointment: false,
      variants: [
        { name: '1 saat', price: 80 },
        { name: '3 saat', price: 180 },
        { name: 'Günlük', price: 400 },
      ],
    }),
  );
  addS(C, own(null), service({ name: 'Aylık Abonelik', price: 3500, category: 'Otopark', requiresAppointment: false }));
  addS(C, own(null), service({ name: 'Vale Hizmeti', price: 150, category: 'Vale', duration: 15 }));
  addS(C, own(null), service({ name: 'İç Dış Yıkama', price: 450, duration: 60, category: 'Yıkama', isActive: false }));
  addP(C, own(null), product({ name: 'Araç Kokusu', price: 90, category: 'Aksesuarlar', barcode: demoBarcode(28), stock: 30 }));
  addP(
    C,
    own(null),
    product({ name: 'Cam Suyu 3 L', price: 140, category: 'Aksesuarlar', barcode: demoBarcode(29), stock: 0, isAvailable: false }),
  );

  // The second vendor's café, so a foreign catalog exists for the access checks.
  addP(
    ids.cafe,
    own(ids.cafeBranch),
    product({
      name: 'Latte',
      price: 95,
      category: 'Kahveler',
      variants: [
        { name: 'Küçük', price: 95 },
        { name: 'Büyük', price: 115 },
      ],
    }),
  );
  addS(ids.cafe, own(ids.cafeBranch), service({ name: 'Kahve Tadım Atölyesi', price: 600, duration: 90, category: 'Atölye' }));
}
