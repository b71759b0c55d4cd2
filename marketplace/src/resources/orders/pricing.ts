import type { Db } from '../../core/db.js';
import { badRequest, conflict } from '../../core/errors.js';
import { allProducts, offeredAt, type StoredProduct } from '../catalog/queries.js';
import type { OrderItem } from './queries.js';

export const PRICE_MSG = {
  unknownItem: 'Sepetteki bir ürün bu şubede satılmıyor',
  notOnSale: (name: string) => `${name} şu anda satışta değil`,
  variantRequired: (name: string) => `${name} için bir seçenek seçilmedi`,
  unknownVariant: (name: string) => `${name} için seçilen seçenek artık yok`,
  optionRequired: (name: string, group: string) => `${name} için "${group}" seçimi gerekli`,
  unknownOption: (name: string) => `${name} için seçilen bir ekstra artık yok`,
  tooManyOptions: (name: string, group: string, max: number) => `${name} için "${group}" en fazla ${max} seçim alır`,
  outOfStock: (name: string) => `${name} için stokta yeterli ürün yok`,
  priceChanged: 'Sepetteki fiyatlar değişti; güncel fiyatları görüp yeniden deneyin',
} as const;

export interface PlacedLine {
  productId?: string;
  productName?: string;
  variantId?: string;
  options?: string[];
  quantity: number;
  /** The unit price the customer was shown; when it differs from the catalog's the order is refused, never re-priced. */
  unitPrice?: number;
}

type Product = StoredProduct & { catalog: string };

/**
 * The line's product at the branch: by id, or by its exact name for clients that know only names.
 * A branch's own item wins over a shared one of the same name (a branch may keep its own price).
 */
function productFor(offered: Product[], line: PlacedLine): Product {
  const wanted = line.productId
    ? offered.find((p) => p.id === line.productId)
    : (() => {
        const named = offered.filter((p) => p.name.trim().toLocaleLowerCase('tr') === line.productName!.trim().toLocaleLowerCase('tr'));
        return named.find((p) => p.catalog !== 'shared') ?? named[0];
      })();
  if (!wanted) throw badRequest(PRICE_MSG.unknownItem);
  return wanted;
}

const kurus = (lira: number) => Math.round(lira * 100);

/**
 * Prices a customer's basket from the branch's catalog: product, variant and options, each by the catalog's
 * own name and price. Nothing the client says about a name or a price is stored.
 */
export function priceLines(
  db: Db,
  businessId: string,
  branchId: string | null,
  lines: PlacedLine[],
): { items: OrderItem[]; stock: Map<string, number> } {
  // The branch's menu is read once per basket, not once per line.
  const offered = (allProducts(db, businessId) as Product[]).filter((p) => offeredAt(db, branchId, 'product', p));
  const stock = new Map<string, number>();
  let stale = false;
  const items = lines.map((line) => {
    const p = productFor(offered, line);
    if (!p.isActive || !p.isAvailable) throw conflict(PRICE_MSG.notOnSale(p.name));
    let unitKurus = kurus(p.price);
    let variantName: string | undefined;
    if (line.variantId === undefined && p.variants.length > 0) throw badRequest(PRICE_MSG.variantRequired(p.name));
    if (line.variantId !== undefined) {
      const v = p.variants.find((x) => (x as { id?: string }).id === line.variantId || x.name === line.variantId);
      if (!v) throw badRequest(PRICE_MSG.unknownVariant(p.name));
      unitKurus = kurus(v.price);
      variantName = v.name;
    }
    const chosen: NonNullable<OrderItem['options']> = [];
    const wanted = [...new Set(line.options ?? [])];
    for (const g of p.optionGroups) {
      const picked = g.options.filter((o) => wanted.includes(o.id) || wanted.includes(o.name));
      if (picked.some((o) => o.isAvailable === false)) throw conflict(PRICE_MSG.unknownOption(p.name));
      const most = g.type === 'radio' ? 1 : (g.maxSelections ?? g.options.length);
      if (picked.length > most) throw badRequest(PRICE_MSG.tooManyOptions(p.name, g.name, most));
      if (g.required && picked.length === 0) throw badRequest(PRICE_MSG.optionRequired(p.name, g.name));
      for (const o of picked) {
        chosen.push({ optionId: o.id, optionName: o.name, groupName: g.name, priceAdd: o.priceAdd });
        unitKurus += kurus(o.priceAdd);
      }
    }
    if (chosen.length !== wanted.length) throw badRequest(PRICE_MSG.unknownOption(p.name));
    if (line.unitPrice !== undefined && kurus(line.unitPrice) !== unitKurus) stale = true;
    if (p.stock !== null) {
      const taken = (stock.get(p.id) ?? 0) + line.quantity;
      if (taken > p.stock) throw conflict(PRICE_MSG.outOfStock(p.name));
      stock.set(p.id, taken);
    }
    return {
      productId: p.id,
      productName: p.name,
      quantity: line.quantity,
      unitPrice: unitKurus / 100,
      ...(variantName ? { variantName } : {}),
      ...(chosen.length ? { options: chosen } : {}),
    } as OrderItem;
  });
  // Said after every line is known, so a basket that is both stale and wrong names the fault the customer can fix.
  if (stale) throw conflict(PRICE_MSG.priceChanged);
  return { items, stock };
}
