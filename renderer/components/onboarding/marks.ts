import type { AssistantMessage } from './assistant';

/** What the provider itself needs at start, kept apart so that the tours and the assistant load as a chunk. */
export const seenKey = (userKey: string, businessId: string) => `ridir_onboarding_seen:${userKey || 'anonymous'}:${businessId}`;

export const WELCOME: AssistantMessage = {
  id: 'welcome',
  role: 'assistant',
  text: 'Merhaba, ben esnaf asistanınız. Ürün ekleme, kampanya hazırlama, sipariş/randevu yönlendirme veya panel turu için ne yapmak istediğinizi yazın.',
  actions: [{ type: 'start_tour', label: 'Panel turunu başlat', requiresConfirmation: false }],
};
