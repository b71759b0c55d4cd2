import { pictureUrl } from './pictures.js';

/** GTIN check digit of the first twelve (EAN-13) or seven (EAN-8) digits. */
export function withCheckDigit(body: string): string {
  const digits = [...body].map(Number).reverse();
  const sum = digits.reduce((acc, d, i) => acc + d * (i % 2 === 0 ? 3 : 1), 0);
  return body + String((10 - (sum % 10)) % 10);
}

type Entry = (base: string) => Record<string, unknown>;

/**
 * What the stand-in of the public product database knows, in that service's answer format. None of these
 * codes is in the marketplace's own barcode table, so looking them up exercises the fallback.
 */
export const PRODUCT_DB: Record<string, Entry> = {
  [withCheckDigit('869999000101')]: (base) => ({
    brands: 'Dağpınarı, Dağpınarı Gıda',
    product_name: 'Dağpınarı Doğal Kaynak Suyu 1,5 L',
    product_name_tr: 'Doğal Kaynak Suyu 1,5 L',
    product_name_en: 'Natural Spring Water 1.5 L',
    categories: 'İçecekler, Sular, Kaynak suları',
    selected_images: { front: { display: { tr: pictureUrl(base, 'kaynak-suyu'), en: pictureUrl(base, 'spring-water') } } },
    image_front_url: pictureUrl(base, 'kaynak-suyu'),
    image_url: pictureUrl(base, 'kaynak-suyu'),
  }),
  [withCheckDigit('869999000102')]: (base) => ({
    brands: 'Köy Sofrası',
    product_name: 'Köy Sofrası Tereyağı 250 g',
    product_name_tr: 'Köy Sofrası Tereyağı 250 g',
    categories: 'Süt ürünleri, Tereyağları',
    image_front_url: pictureUrl(base, 'tereyagi'),
  }),
  [withCheckDigit('869999000103')]: (base) => ({
    brands: 'Anatolia Farms',
    product_name: 'Green Olives',
    product_name_en: 'Green Olives 400 g',
    categories: 'Plant-based foods, Olives',
    selected_images: { front: { display: { fr: pictureUrl(base, 'olives-vertes') } } },
    image_url: pictureUrl(base, 'green-olives'),
  }),
  [withCheckDigit('400000000104')]: () => ({
    brands: '',
    product_name: 'Mineral Water',
    categories: '',
  }),
};
