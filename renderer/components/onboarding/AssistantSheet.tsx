import { useEffect, useRef, useState } from 'react';
import { Bot, Loader2, Send, X } from 'lucide-react';
import { useAppStore } from '@/store/appStore';
import { ASSISTANT_INPUT_ID, READY_PROMPTS, askAssistant, localGuide, messageId, type AssistantAction, type AssistantMessage } from './assistant';
import { useRidirOnboarding } from './RidirOnboardingProvider';
import { pageTourRouteOf } from './tours';

/** Delay before a tour starts from the sheet, so the sheet has closed. */
export const GUIDE_DELAY_MS = 150;
const PAGE_TOUR_DELAY_MS = 260;

export function AssistantSheet({ side }: { side: 'left' | 'right' }) {
  const tour = useRidirOnboarding();
  const a = tour.assistant;
  const activePage = useAppStore((s) => s.activePage);
  const language = useAppStore((s) => s.language);
  const [text, setText] = useState('');
  const input = useRef<HTMLTextAreaElement>(null);
  const end = useRef<HTMLDivElement>(null);

  const pageRoute = pageTourRouteOf(activePage);
  const pageTour = tour.availableTours.find((t) => t.id === pageRoute) ?? null;
  const noBusiness = !tour.businessId;

  useEffect(() => {
    end.current?.scrollIntoView?.({ block: 'end' });
  }, [a.messages, a.thinking]);

  const guide = (id: string) => a.later(() => (id === 'general' ? tour.startGeneralTour() : tour.startTaskTour(id)), GUIDE_DELAY_MS);
  const append = (m: Omit<AssistantMessage, 'id'>) => a.setMessages((list) => [...list, { id: messageId(), ...m }]);

  const send = async (raw: string) => {
    const message = raw.trim();
    if (!message || !tour.businessId) return;
    setText('');
    append({ role: 'user', text: message });
    a.setThinking(true);
    const local = localGuide(message);
    if (local) {
      guide(local);
      append({ role: 'assistant', text: 'İlgili rehberi başlatıyorum.', actions: [] });
    } else {
      const answer = await askAssistant({ message, businessId: tour.businessId, branchId: tour.branchId, locale: language });
      append({ role: 'assistant', text: answer.text, actions: answer.actions });
    }
    a.setThinking(false);
    a.later(() => input.current?.focus(), 50);
  };

  const run = (action: AssistantAction) => {
    const payload = action.payload ?? {};
    if (action.type === 'start_tour') guide('general');
    else if (action.type === 'start_task_tour' && typeof payload.tourId === 'string') guide(payload.tourId);
    else if (action.type === 'navigate' && typeof payload.path === 'string') {
      a.openRoute(payload.path, typeof payload.tab === 'string' ? payload.tab : null);
      a.setSheetOpen(false);
    } else if (action.type === 'filter_orders') {
      useAppStore.getState().setActivePage('siparisler');
      a.setSheetOpen(false);
    } else if (action.type === 'filter_appointments') {
      useAppStore.getState().setActivePage('randevular');
      a.setSheetOpen(false);
    }
  };

  const close = () => a.setSheetOpen(false);
  const waiting = a.thinking;

  return (
    <div className="fixed inset-0 z-50" data-testid="assistant-layer">
      <div className="absolute inset-0 bg-black/30" onClick={close} data-testid="assistant-veil" />
      <aside
        role="dialog"
        aria-modal="true"
        aria-label="Vudur AI Asistanı"
        data-testid="assistant-sheet"
        className={`absolute inset-y-0 flex w-full max-w-[448px] flex-col bg-card text-card-foreground shadow-2xl ${side === 'left' ? 'left-0' : 'right-0'}`}
      >
        <header className="flex items-start gap-3 border-b border-border p-4">
          <div className="flex size-9 shrink-0 items-center justify-center rounded-full bg-primary text-primary-foreground">
            <Bot className="size-5" aria-hidden="true" />
          </div>
          <div className="min-w-0 flex-1">
            <h2 className="font-semibold">Vudur AI Asistanı</h2>
            <p className="text-xs text-muted-foreground">{tour.businessName} için hızlı yardım ve işlem asistanı</p>
          </div>
          <button type="button" className="btn-ghost h-8 px-2" aria-label="Kapat" onClick={close}>
            <X className="size-4" aria-hidden="true" />
          </button>
        </header>

        <div className="flex-1 space-y-4 overflow-y-auto p-4">
          <section>
            <h3 className="text-xs font-semibold uppercase tracking-wide text-muted-foreground">Hazır seçenekler</h3>
            <div className="mt-2 flex flex-wrap gap-2">
              {pageTour ? (
                <button type="button" className="btn-secondary h-8 px-3 text-xs" onClick={() => a.later(() => tour.startPageTour(pageTour.id), GUIDE_DELAY_MS)}>
                  {`Bu sayfayı göster (${pageTour.shortTitle})`}
                </button>
              ) : null}
              <button
                type="button"
                className="btn-secondary h-8 px-3 text-xs"
                onClick={() => {
                  a.setSheetOpen(false);
                  a.setWhatIsThis(true);
                }}
              >
                Burası ne?
              </button>
              {READY_PROMPTS.map((p) => (
                <button
                  key={p.label}
                  type="button"
                  className="btn-secondary h-8 px-3 text-xs"
                  disabled={waiting || noBusiness}
                  onClick={() => (p.guide ? guide(p.guide) : void send(p.text))}
                >
                  {p.label}
                </button>
              ))}
            </div>
          </section>

          <section>
            <h3 className="text-xs font-semibold uppercase tracking-wide text-muted-foreground">Sayfa turları</h3>
            <div className="mt-2 flex flex-wrap gap-2">
              <button
                type="button"
                className="btn-secondary h-8 px-3 text-xs"
                onClick={() => {
                  close();
                  a.later(() => tour.startGeneralTour(), GUIDE_DELAY_MS);
                }}
              >
                Genel tur
              </button>
              {tour.availableTours.map((t) => (
                <button
                  key={t.id}
                  type="button"
                  className="btn-secondary h-8 px-3 text-xs"
                  onClick={() => {
                    a.openRoute(t.href);
                    a.later(() => tour.startPageTour(t.id), PAGE_TOUR_DELAY_MS);
                  }}
                >
                  {t.shortTitle}
                </button>
              ))}
            </div>
          </section>

          <ol className="space-y-3" data-testid="assistant-messages" aria-live="polite">
            {a.messages.map((m) => (
              <li key={m.id} className={m.role === 'user' ? 'flex justify-end' : 'flex justify-start'} data-role={m.role}>
                <div className={`max-w-[85%] rounded-2xl px-3 py-2 text-sm ${m.role === 'user' ? 'bg-primary text-primary-foreground' : 'bg-muted'}`}>
                  <p className="whitespace-pre-line">{m.text}</p>
                  {m.role === 'assistant' && m.actions?.length ? (
                    <div className="mt-2 flex flex-wrap gap-2">
                      {m.actions.map((act, i) => (
                        <button key={i} type="button" className="btn-primary h-8 px-3 text-xs" onClick={() => run(act)}>
                          {`${act.requiresConfirmation ? 'Onayla: ' : ''}${act.label || 'İşlem'}`}
                        </button>
                      ))}
                    </div>
                  ) : null}
                </div>
              </li>
            ))}
            {waiting ? (
              <li className="flex items-center gap-2 text-sm text-muted-foreground" data-testid="assistant-thinking">
                <Loader2 className="size-4 animate-spin" aria-hidden="true" /> Asistan düşünüyor...
              </li>
            ) : null}
          </ol>
          <div ref={end} />
        </div>

        <form
          className="border-t border-border p-4"
          onSubmit={(e) => {
            e.preventDefault();
            void send(text);
          }}
        >
          <div className="flex items-end gap-2">
            <textarea
              id={ASSISTANT_INPUT_ID}
              ref={input}
              rows={2}
              aria-label="Asistana mesaj yaz"
              placeholder="Örn. bekleyen siparişleri göster veya panel turunu başlat"
              className="input h-auto min-h-[3.5rem] flex-1 resize-none py-2"
              value={text}
              onChange={(e) => setText(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === 'Enter' && !e.shiftKey) {
                  e.preventDefault();
                  void send(text);
                }
              }}
            />
            <button type="submit" className="btn-primary" disabled={waiting || noBusiness || text.trim() === ''}>
              <Send className="size-4" aria-hidden="true" /> Gönder
            </button>
          </div>
          <p className="mt-2 text-xs text-muted-foreground">Veri değiştiren işlemler onayınızla çalışır.</p>
        </form>
      </aside>
    </div>
  );
}
