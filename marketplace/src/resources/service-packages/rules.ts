/** Remote work is delivered with links; hybrid work partly so. */
export const isRemote = (mode: string | null | undefined) => mode === 'remote' || mode === 'hybrid';

/** Anything not known is treated as on-site work. */
export const modeOf = (mode: string | null | undefined): 'remote' | 'onsite' | 'hybrid' =>
  mode === 'remote' || mode === 'hybrid' ? mode : 'onsite';

export type BookingAction = 'confirm' | 'reject' | 'deliver' | 'complete';

export interface BookingState {
  status: string;
  fulfillmentMode: string;
  deliveryStatus: string | null;
}

/** Delivery states in which the business may hand over (again, after a revision request). */
const DELIVERABLE = new Set(['in_progress', 'revision_requested']);

/**
 * What an action makes of a booking, or why it is refused. A confirmed remote booking waits for the
 * customer's payment before work starts; on-site work is marked complete by the business.
 */
export function applyAction(
  b: BookingState,
  action: BookingAction,
): { status: string; deliveryStatus: string | null } | { refused: string } {
  const remote = isRemote(b.fulfillmentMode);
  switch (action) {
    case 'confirm':
      if (b.status !== 'pending') return { refused: 'Yalnızca bekleyen talepler kabul edilebilir' };
      return { status: 'confirmed', deliveryStatus: remote ? 'awaiting_payment' : null };
    case 'reject':
      if (b.status !== 'pending') return { refused: 'Yalnızca bekleyen talepler reddedilebilir' };
      return { status: 'rejected', deliveryStatus: b.deliveryStatus };
    case 'deliver':
      if (b.status !== 'confirmed' || !remote) return { refused: 'Yalnızca onaylanmış uzaktan işler teslim edilebilir' };
      if (!DELIVERABLE.has(b.deliveryStatus ?? '')) return { refused: 'Bu iş şu anda teslim edilemez' };
      return { status: 'confirmed', deliveryStatus: 'delivered' };
    case 'complete':
      if (b.status !== 'confirmed' || remote) return { refused: 'Yalnızca onaylanmış yerinde işler tamamlanabilir' };
      return { status: 'completed', deliveryStatus: b.deliveryStatus };
  }
}

/** The work categories a package can be filed under; `group` says where the panel lists it. */
export const JOB_CATEGORIES = [
  { id: 'grafik', name: 'Grafik Tasarım', group: 'remote', defaultFulfillmentMode: 'remote' },
  { id: 'web', name: 'Web Tasarım', group: 'remote', defaultFulfillmentMode: 'remote' },
  { id: 'ceviri', name: 'Çeviri', group: 'remote', defaultFulfillmentMode: 'remote' },
  { id: 'danismanlik', name: 'Danışmanlık', group: 'remote', defaultFulfillmentMode: 'hybrid' },
  { id: 'guzellik', name: 'Güzellik ve Bakım', group: 'onsite', defaultFulfillmentMode: 'onsite' },
  { id: 'temizlik', name: 'Temizlik', group: 'onsite', defaultFulfillmentMode: 'onsite' },
  { id: 'tadilat', name: 'Tadilat', group: 'onsite', defaultFulfillmentMode: 'onsite' },
  { id: 'organizasyon', name: 'Organizasyon', group: 'onsite', defaultFulfillmentMode: 'hybrid' },
] as const;
