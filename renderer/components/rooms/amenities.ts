import {
  Accessibility, AirVent, Baby, Bath, BedDouble, Briefcase, Car, Coffee, Droplets, Dumbbell, Flame, FlameKindling, HeartPulse,
  KeyRound, Laptop, Lock, Mountain, Phone, Plug, ShowerHead, Shirt, Sofa, Sparkles, Tv, Utensils, VolumeX, Waves, Wifi, Wine,
  AlarmClock, Building, CigaretteOff, Footprints, PawPrint, Sun, MonitorPlay, Wind, Package, GlassWater,
  type LucideIcon,
} from 'lucide-react';

export interface Amenity {
  id: string;
  label: string;
  aliases: readonly string[];
  icon: LucideIcon;
}

export interface AmenityGroup {
  title: string;
  items: readonly Amenity[];
}

const a = (id: string, label: string, aliases: string[], icon: LucideIcon): Amenity => ({ id, label, aliases, icon });

/** The fixed amenity catalogue: the label is what a room stores; aliases let typed text find it. */
export const AMENITY_CATALOGUE: readonly AmenityGroup[] = [
  {
    title: 'Temel',
    items: [
      a('wifi', 'WiFi', ['wifi', 'wi-fi', 'internet', 'ücretsiz wifi'], Wifi),
      a('ac', 'Klima', ['klima', 'air conditioning', 'air-conditioning'], AirVent),
      a('smart_tv', 'Smart TV', ['smart tv', 'televizyon', 'tv'], Tv),
      a('minibar', 'Mini Bar', ['mini bar', 'minibar'], Wine),
      a('safe', 'Kasa', ['kasa', 'safe'], Lock),
      a('hair_dryer', 'Saç Kurutma Makinesi', ['saç kurutma', 'hair dryer'], Wind),
    ],
  },
  {
    title: 'Banyo & wellness',
    items: [
      a('jacuzzi', 'Jakuzi', ['jakuzi', 'jacuzzi'], Waves),
      a('shower', 'Duş', ['duş', 'shower'], ShowerHead),
      a('bathtub', 'Küvet', ['küvet', 'bathtub'], Bath),
      a('spa', 'SPA erişimi', ['spa'], Sparkles),
    ],
  },
  {
    title: 'Manzara & alan',
    items: [
      a('sea_view', 'Deniz Manzarası', ['deniz manzarası', 'sea view'], Waves),
      a('city_view', 'Şehir Manzarası', ['şehir manzarası', 'city view'], Building),
      a('balcony', 'Balkon', ['balkon', 'balcony'], Mountain),
      a('terrace', 'Teras', ['teras', 'terrace'], Sun),
    ],
  },
  {
    title: 'Konfor & hizmet',
    items: [
      a('breakfast', 'Kahvaltı dahil', ['kahvaltı', 'breakfast included'], Coffee),
      a('room_service', 'Oda servisi', ['oda servisi', 'room service'], Utensils),
      a('iron', 'Ütü', ['ütü', 'iron'], Shirt),
      a('desk', 'Çalışma masası', ['çalışma masası', 'desk'], Briefcase),
      a('sofa', 'Oturma alanı', ['kanepe', 'sofa'], Sofa),
      a('parking', 'Otopark', ['otopark', 'parking'], Car),
      a('gym', 'Fitness', ['fitness', 'spor salonu', 'gym'], Dumbbell),
    ],
  },
  {
    title: 'Politika & erişim',
    items: [
      a('accessible', 'Engelli erişimi', ['engelli', 'wheelchair', 'accessible'], Accessibility),
      a('pet_friendly', 'Evcil hayvan izni', ['evcil hayvan', 'pet friendly'], PawPrint),
      a('non_smoking', 'Sigara içilmez', ['sigara içilmez', 'non smoking'], CigaretteOff),
      a('soundproof', 'Ses yalıtımı', ['ses yalıtımı', 'soundproof'], VolumeX),
    ],
  },
  {
    title: 'Yatak & konfor',
    items: [
      a('robe', 'Bornoz', ['bornoz', 'robe'], Shirt),
      a('slippers', 'Terlikler', ['terlik', 'terlikler', 'slippers'], Footprints),
      a('kettle', 'Çay/Kahve Makinesi', ['kettle', 'çay makinesi', 'kahve makinesi', 'nespresso'], Coffee),
      a('toiletries', 'Tuvalet Malzemeleri Seti', ['toiletries', 'tuvalet malzemeleri', 'şampuan', 'sabun seti'], Droplets),
      a('bottle_water', 'Şişe Su', ['şişe su', 'su', 'bottle water'], GlassWater),
      a('baby_crib', 'Bebek Karyolası', ['bebek yatağı', 'baby crib', 'crib', 'karyola'], Baby),
      a('sofa_bed', 'Çekyat', ['çekyat', 'sofa bed', 'katlanır yatak'], BedDouble),
      a('hypoallergenic', 'Hipoalerjenik Yastık', ['hipoalerjenik', 'hypoallergenic', 'alerji yastık'], HeartPulse),
    ],
  },
  {
    title: 'Güvenlik',
    items: [
      a('smoke_detector', 'Duman Dedektörü', ['duman dedektörü', 'smoke detector', 'duman alarm'], Flame),
      a('fire_extinguisher', 'Yangın Söndürücü', ['yangın söndürücü', 'fire extinguisher'], FlameKindling),
      a('keycard', 'Kart Anahtarlı Giriş', ['kart anahtar', 'keycard', 'elektronik kart', 'card key'], KeyRound),
      a('laptop_safe', 'Dizüstü Bilgisayar Kasası', ['laptop kasa', 'laptop safe', 'dizüstü kasa'], Laptop),
      a('first_aid', 'İlk Yardım Kiti', ['ilk yardım', 'first aid'], Package),
    ],
  },
  {
    title: 'Bağlantı & eğlence',
    items: [
      a('phone', 'Telefon', ['telefon', 'oda telefonu', 'phone'], Phone),
      a('streaming', 'Netflix / Streaming', ['netflix', 'streaming', 'dijital tv', 'internet tv'], MonitorPlay),
      a('wake_up_service', 'Uyandırma Servisi', ['uyandırma', 'wake up', 'alarm servisi'], AlarmClock),
      a('universal_adapter', 'Üniversal Adaptör', ['adaptör', 'universal adapter', 'çoklu priz'], Plug),
    ],
  },
];

const ALL = AMENITY_CATALOGUE.flatMap((g) => g.items);

/** Compare form: trimmed, lower-cased, accents dropped, inner white space collapsed. */
export function amenityKey(text: string): string {
  return text
    .trim()
    .toLowerCase()
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/\s+/g, ' ');
}

/** The first catalogue amenity whose label, id or an alias has the same key; none for an empty key. */
export function findAmenity(text: string): Amenity | undefined {
  const key = amenityKey(text);
  if (key === '') return undefined;
  return ALL.find((x) => amenityKey(x.label) === key || amenityKey(x.id) === key || x.aliases.some((al) => amenityKey(al) === key));
}

export const MAX_CUSTOM_LENGTH = 60;
export const MAX_AMENITIES = 30;

/** The catalogue label when the text is known, else the trimmed text cut to 60 characters. */
export function canonicalAmenity(text: string): string {
  const trimmed = text.trim();
  if (trimmed === '') return '';
  return findAmenity(trimmed)?.label ?? trimmed.slice(0, MAX_CUSTOM_LENGTH);
}

/** Canonical forms, without empties or repeats (by key), at most 30. */
export function normaliseAmenities(list: readonly unknown[] | null | undefined): string[] {
  const out: string[] = [];
  const seen = new Set<string>();
  for (const entry of list ?? []) {
    if (typeof entry !== 'string') continue;
    const c = canonicalAmenity(entry);
    if (c === '') continue;
    const key = amenityKey(c);
    if (seen.has(key)) continue;
    seen.add(key);
    out.push(c);
    if (out.length === MAX_AMENITIES) break;
  }
  return out;
}
