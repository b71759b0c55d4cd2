import type { DistrictPlan, Rect } from './layout.js';

// Real district and neighbourhood names; the shapes are generated: a grid cell per district, laid out roughly
// as the districts lie along the Bosphorus, and the Princes' Islands as separate rectangles.
const W = 28.95;
const N = 41.1;
const CW = 0.055;
const CH = 0.04;
const cell = (col: number, row: number): Rect => ({
  west: Math.round((W + col * CW) * 1e6) / 1e6,
  east: Math.round((W + (col + 1) * CW) * 1e6) / 1e6,
  north: Math.round((N - row * CH) * 1e6) / 1e6,
  south: Math.round((N - (row + 1) * CH) * 1e6) / 1e6,
});

export const ISTANBUL: DistrictPlan[] = [
  {
    name: 'Şişli',
    parts: [cell(0, 0)],
    neighborhoods: [
      '19 Mayıs', 'Bozkurt', 'Cumhuriyet', 'Duatepe', 'Ergenekon', 'Esentepe', 'Eskişehir', 'Feriköy', 'Fulya', 'Gülbahar',
      'Halaskargazi', 'Halide Edip Adıvar', 'Halil Rıfat Paşa', 'Harbiye', 'İnönü', 'İzzet Paşa', 'Kaptanpaşa', 'Kuştepe',
      'Mahmut Şevket Paşa', 'Mecidiyeköy', 'Merkez', 'Meşrutiyet', 'Paşa', 'Teşvikiye', 'Yayla',
    ],
  },
  {
    name: 'Beşiktaş',
    parts: [cell(1, 0)],
    neighborhoods: [
      'Abbasağa', 'Akat', 'Arnavutköy', 'Balmumcu', 'Bebek', 'Cihannüma', 'Dikilitaş', 'Etiler', 'Gayrettepe', 'Konaklar',
      'Kuruçeşme', 'Kültür', 'Levazım', 'Levent', 'Mecidiye', 'Muradiye', 'Nisbetiye', 'Ortaköy', 'Sinanpaşa', 'Türkali',
      'Ulus', 'Vişnezade', 'Yıldız',
    ],
  },
  {
    name: 'Üsküdar',
    parts: [cell(2, 0)],
    neighborhoods: [
      'Acıbadem', 'Ahmediye', 'Altunizade', 'Aziz Mahmut Hüdayi', 'Bahçelievler', 'Barbaros', 'Beylerbeyi', 'Bulgurlu',
      'Burhaniye', 'Cumhuriyet', 'Çengelköy', 'Ferah', 'Güzeltepe', 'İcadiye', 'Kandilli', 'Kısıklı', 'Kirazlıtepe', 'Kuleli',
      'Kuzguncuk', 'Küçük Çamlıca', 'Küçüksu', 'Küplüce', 'Mehmet Akif Ersoy', 'Mimar Sinan', 'Murat Reis', 'Salacak',
      'Selami Ali', 'Selimiye', 'Sultantepe', 'Ünalan', 'Valide-i Atik', 'Yavuztürk', 'Zeynep Kamil',
    ],
  },
  {
    name: 'Kadıköy',
    parts: [cell(2, 1)],
    neighborhoods: [
      '19 Mayıs', 'Acıbadem', 'Bostancı', 'Caddebostan', 'Caferağa', 'Dumlupınar', 'Eğitim', 'Erenköy', 'Fenerbahçe',
      'Feneryolu', 'Fikirtepe', 'Göztepe', 'Hasanpaşa', 'Koşuyolu', 'Kozyatağı', 'Merdivenköy', 'Osmanağa', 'Rasimpaşa',
      'Sahrayıcedit', 'Suadiye', 'Zühtüpaşa',
    ],
  },
  {
    name: 'Ataşehir',
    parts: [cell(3, 1)],
    neighborhoods: [
      'Aşıkveysel', 'Atatürk', 'Barbaros', 'Esatpaşa', 'Ferhatpaşa', 'Fetih', 'İçerenköy', 'İnönü', 'Kayışdağı',
      'Küçükbakkalköy', 'Mevlana', 'Mimarsinan', 'Mustafa Kemal', 'Örnek', 'Yeni Çamlıca', 'Yeni Sahra', 'Yenişehir',
    ],
  },
  {
    name: 'Maltepe',
    parts: [cell(3, 2)],
    neighborhoods: [
      'Altayçeşme', 'Altıntepe', 'Aydınevler', 'Bağlarbaşı', 'Başıbüyük', 'Büyükbakkalköy', 'Cevizli', 'Çınar', 'Esenkent',
      'Feyzullah', 'Fındıklı', 'Girne', 'Gülensu', 'Gülsuyu', 'İdealtepe', 'Küçükyalı', 'Yalı', 'Zümrütevler',
    ],
  },
  {
    // Islands: one rectangle each; Büyükada holds two neighbourhoods.
    name: 'Adalar',
    parts: [
      { west: 29.05, east: 29.065, north: 40.972, south: 40.962 },
      { west: 29.07, east: 29.085, north: 40.958, south: 40.946 },
      { west: 29.09, east: 29.11, north: 40.958, south: 40.944 },
      { west: 29.115, east: 29.14, north: 40.962, south: 40.936 },
    ],
    neighborhoods: ['Kınalıada', 'Burgazada', 'Heybeliada', 'Maden', 'Nizam'],
    partOf: [0, 1, 2, 3, 3],
  },
];
