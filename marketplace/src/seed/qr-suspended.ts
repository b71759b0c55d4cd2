import type { Db } from '../core/db.js';
import type { Clock } from '../core/clock.js';
import { prep } from '../core/db.js';
import { newId } from '../core/ids.js';
import { insertOrder, nextOrderNumber, type OrderItem } from '../resources/orders/queries.js';
import { replaceBranchTables } from '../resources/qr-menu/queries.js';
import type { QrTable } from '../resources/qr-menu/rules.js';
import { insertDispense, insertDonation } from '../resources/suspended/queries.js';

interface Ids {
  vendor: string;
  customer: string;
  restaurant: string;
  restaurantBranch1: string;
  restaurantBranch2: string;
  cafe: string;
  cafeBranch: string;
}

/** Ids of the demo tables the tests and journeys name. */
export const DEMO_TABLES = {
  garden: 'table_demo_bahce1',
  two: 'table_demo_masa2',
  four: 'table_demo_masa4',
  free: 'table_demo_masa1',
} as const;

/**
 * Table QR menus and the suspended-products fund. The restaurant's Kadıköy branch has free and occupied tables,
 * two of them with a guest's QR order waiting; the table of the demo's confirmed QR order ("Masa 4") is
 * occupied. Customers have donated four of the shared products, and two hand-outs were recorded.
 */
export function seedQrAndSuspended(db: Db, clock: Clock, ids: Ids): void {
  const now = clock.now().getTime();
  const ago = (minutes: number) => new Date(now - minutes * 60_000).toISOString();
  const table = (id: string, name: string, occupiedMinutesAgo?: number): QrTable => ({
    id,
    name,
    status: occupiedMinutesAgo === undefined ? 'empty' : 'occupied',
    occupiedAt: occupiedMinutesAgo === undefined ? null : ago(occupiedMinutesAgo),
  });
  db.transaction(() => {
    replaceBranchTables(db, ids.restaurantBranch1, [
      table(DEMO_TABLES.free, 'Masa 1'),
      table(DEMO_TABLES.two, 'Masa 2', 46),
      table('table_demo_masa3', 'Masa 3'),
      table(DEMO_TABLES.four, 'Masa 4', 35),
      table('table_demo_masa5', 'Masa 5'),
      table(DEMO_TABLES.garden, 'Bahçe 1', 41),
    ]);
    replaceBranchTables(db, ids.restaurantBranch2, [
      table('table_demo_b1', 'Masa 1', 50),
      table('table_demo_b2', 'Masa 2'),
      table('table_demo_b3', 'Teras'),
    ]);
    replaceBranchTables(db, ids.cafeBranch, [table('table_demo_c1', 'Cam Kenarı', 20), table('table_demo_c2', 'Bar')]);
    // The demo's confirmed table order came from Masa 4.
    prep(db, "UPDATE orders SET table_id = ? WHERE business_id = ? AND order_source = 'qr' AND table_name = 'Masa 4'").run(
      DEMO_TABLES.four,
      ids.restaurant,
    );

    const item = (productName: string, quantity: number, unitPrice: number): OrderItem => ({ productName, quantity, unitPrice });
    const guestOrder = (tableId: string, tableName: string, minutesAgo: number, items: OrderItem[]) =>
      insertOrder(db, {
        id: newId(),
        businessId: ids.restaurant,
        branchId: ids.restaurantBranch1,
        orderNumber: nextOrderNumber(db, ids.restaurant),
        customerId: null,
        customerName: tableName,
        status: 'pending',
        items,
        totalKurus: items.reduce((s, i) => s + Math.round(i.unitPrice * 100) * i.quantity, 0),
        deliveryType: 'dine_in',
        orderSource: 'qr',
        tableName,
        tableId,
        createdAt: ago(minutesAgo),
      });
    guestOrder(DEMO_TABLES.two, 'Masa 2', 45, [item('Lahmacun', 2, 110), item('Ayran', 2, 40)]);
    guestOrder(DEMO_TABLES.garden, 'Bahçe 1', 40, [item('Mercimek Çorbası', 1, 90), item('Künefe', 1, 180)]);

    // Suspended products: the shared menu's lahmacun, ayran, soup and künefe may be donated.
    const donatable = ['ortak_1700000000002', 'ortak_1700000000003', 'ortak_1700000000004', 'ortak_1700000000005'];
    const mark = prep(db, 'UPDATE products SET suspendable = 1 WHERE business_id = ? AND id = ?');
    for (const id of donatable) mark.run(ids.restaurant, id);
    const name = (id: string) => (prep(db, 'SELECT name FROM products WHERE id = ?').get(id) as { name: string }).name;
    const H = 60;
    const donations: [string, number, string | null, number][] = [
      [donatable[0], 6, 'Ayşe Müşteri', 6 * 24 * H],
      [donatable[1], 10, null, 5 * 24 * H],
      [donatable[3], 4, 'Mehmet Demir', 4 * 24 * H],
      [donatable[2], 2, 'Zeynep Kaya', 3 * 24 * H],
      [donatable[0], 4, null, 2 * 24 * H],
      [donatable[1], 5, 'Ali Yılmaz', 26 * H],
      [donatable[3], 3, 'Ayşe Müşteri', 5 * H],
    ];
    for (const [productId, quantity, donorName, minutes] of donations)
      insertDonation(db, {
        id: newId(),
        businessId: ids.restaurant,
        productId,
        productName: name(productId),
        quantity,
        donorName,
        donorUserId: donorName === 'Ayşe Müşteri' ? ids.customer : null,
        createdAt: ago(minutes),
      });
    const handOut = (minutes: number, note: string, items: [string, number][]) =>
      insertDispense(db, {
        id: newId(),
        businessId: ids.restaurant,
        note,
        photoUrl: null,
        createdBy: ids.vendor,
        createdAt: ago(minutes),
        items: items.map(([productId, quantity]) => ({ productId, productName: name(productId), quantity })),
      });
    handOut(3 * 24 * H, 'Öğle saatinde iki öğrenciye verildi.', [
      [donatable[0], 2],
      [donatable[1], 2],
    ]);
    handOut(20 * H, 'Yaşlı bir komşumuza akşam yemeği.', [
      [donatable[3], 1],
      [donatable[2], 1],
    ]);
  })();
}
