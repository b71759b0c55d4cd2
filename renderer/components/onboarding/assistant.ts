import api, { apiErrorStatus } from '@/lib/api';
import { stepForAnchor } from './tours';

export interface AssistantAction {
  type: string;
  label?: string;
  requiresConfirmation?: boolean;
  payload?: Record<string, unknown>;
}
export interface AssistantMessage {
  id: string;
  role: 'user' | 'assistant';
  text: string;
  actions?: AssistantAction[];
}

export const ASSISTANT_INPUT_ID = 'ridir-assistant-message';
export const FAB_STORAGE_KEY = `quelto:assistant-fab:${ASSISTANT_INPUT_ID}`;

export const messageId = () => `${Date.now()}-${Math.random().toString(36).slice(2, 10)}`;

export interface ReadyPrompt {
  label: string;
  text: string;
  /** "general", a task id, or null: sent like a typed message. */
  guide: string | null;
}
export const READY_PROMPTS: readonly ReadyPrompt[] = [
  { label: 'Panel turu', text: 'Panel turunu başlat', guide: 'general' },
  { label: 'Ürün ekle', text: 'Yeni ürün eklemek istiyorum', guide: 'product-add' },
  { label: 'Hizmet ekle', text: 'Yeni hizmet eklemek istiyorum', guide: 'service-add' },
  { label: 'Bekleyen siparişler', text: 'Bekleyen siparişleri göster', guide: null },
  { label: 'Bugünkü randevular', text: 'Bugünkü randevuları göster', guide: null },
  { label: 'Ayarlar nerede?', text: 'İşletme ayarlarını nereden düzenleyebilirim?', guide: 'settings-tabs' },
];

/** The task tour a typed text starts without asking the server, or null. */
export function localGuide(text: string): string | null {
  const t = text.toLocaleLowerCase('tr');
  const adding = t.includes('ekle') || t.includes('yeni');
  if (t.includes('hizmet') && adding) return 'service-add';
  if (t.includes('ürün') && adding) return 'product-add';
  if (t.includes('ayar')) return 'settings-tabs';
  return null;
}

/** The assistant's answer to a typed text; failures become the texts the sheet shows. */
export async function askAssistant(body: {
  message: string;
  businessId: string;
  branchId: string | null;
  locale: string;
}): Promise<{ text: string; actions: AssistantAction[] }> {
  try {
    const { data } = await api.post('/api/vendor/assistant', body);
    const text = typeof data?.message === 'string' && data.message.trim() !== '' ? data.message : 'İsteğinizi değerlendirdim.';
    const actions = Array.isArray(data?.actions) ? (data.actions as AssistantAction[]).filter((a) => a && typeof a.type === 'string') : [];
    return { text, actions };
  } catch (error) {
    if (apiErrorStatus(error) !== undefined) {
      const data = (error as { response?: { data?: { error?: unknown } } }).response?.data;
      return { text: typeof data?.error === 'string' && data.error !== '' ? data.error : 'Asistan yanıtı alınamadı', actions: [] };
    }
    const own = (error as { message?: unknown })?.message;
    return {
      text: typeof own === 'string' && own.trim() !== '' ? own : 'Asistan şu an yanıt veremiyor. Biraz sonra tekrar deneyin.',
      actions: [],
    };
  }
}

/** What "Burası ne?" says about a clicked element (null when nothing was hit). */
export function explainElement(el: Element | null): string {
  if (!el) return 'Bu alanı tanıyamadım. Bir buton, kart veya form alanına tekrar tıklayın.';
  const anchor = el.getAttribute('data-onboarding-id');
  const step = anchor ? stepForAnchor(anchor) : null;
  if (step) return `${step.title}\n\n${step.description}`;
  const labelledBy = el.getAttribute('aria-labelledby');
  const labelled = labelledBy
    ? labelledBy
        .split(/\s+/)
        .map((id) => el.ownerDocument.getElementById(id)?.textContent ?? '')
        .join(' ')
        .trim()
    : '';
  const name = el.getAttribute('aria-label')?.trim() || labelled || el.getAttribute('title')?.trim() || (el.textContent ?? '').replace(/\s+/g, ' ').trim().slice(0, 120);
  return `${name || 'Bu alan'}\n\nBu alan için kayıtlı detaylı tur açıklaması yok.`;
}
