import { PageLoader } from '@/components/ui/BrandLoader';
import { cn } from '@/lib/cn';
import { useDrawnInSteps } from '@/lib/useDrawnInSteps';
import { NOTE_LIMIT, historyDate, priceText, totalAvailable, type Dispense, type Donation, type Fund, type HandoutLine, type SuspendableProduct } from './model';

const errorBox = 'rounded-lg border border-red-300 bg-red-50 p-3 text-sm text-red-800 dark:border-red-800 dark:bg-red-950/40 dark:text-red-200';
const flashBox = 'rounded-lg border border-green-300 bg-green-50 p-3 text-sm text-green-800 dark:border-green-800 dark:bg-green-950/40 dark:text-green-200';
const th = 'px-3 py-2 text-left font-medium text-muted-foreground';
const td = 'px-3 py-2';
/** Rows of the long lists (products, fund, hand-out lines) drawn at first and added as the list is scrolled. */
export const ROWS_PER_STEP = 100;

/** The sentinel after a list drawn in steps; also a button for the keyboard. */
function MoreRows({ steps, label, testId }: { steps: ReturnType<typeof useDrawnInSteps>; label: string; testId: string }) {
  if (!steps.hasMore) return null;
  return (
    <button
      type="button"
      ref={steps.moreRef}
      className="btn-ghost self-center text-sm"
      aria-label={label}
      data-testid={testId}
      onClick={steps.more}
    >
      …
    </button>
  );
}

function Messages({ error, saved, savedText = 'Kaydedildi.' }: { error: string; saved: boolean; savedText?: string }) {
  return (
    <>
      {error ? (
        <div role="alert" className={errorBox}>
          {error}
        </div>
      ) : null}
      {saved ? (
        <div role="status" className={flashBox}>
          {savedText}
        </div>
      ) : null}
    </>
  );
}

export function FundTab({ fund }: { fund: Fund | null }) {
  const steps = useDrawnInSteps(fund?.items ?? [], ROWS_PER_STEP);
  if (!fund) return <p className="card p-8 text-center text-sm text-muted-foreground">Kumbara verisi yok.</p>;
  const figures: [string, number][] = [
    ['Toplam Bağış', fund.totalDonations],
    ['Teslim Edilen', fund.totalDispensed],
    ['Mevcut', totalAvailable(fund)],
  ];
  return (
    <section className="flex flex-col gap-4" data-testid="suspended-fund">
      {fund.frozenByAdmin ? <p className="font-medium text-red-700 dark:text-red-400">Admin tarafından donduruldu</p> : null}
      <div className="grid grid-cols-1 gap-3 sm:grid-cols-3" data-onboarding-id="suspended-product-summary">
        {figures.map(([label, value]) => (
          <div key={label} className="card p-4">
            <div className="text-sm text-muted-foreground">{label}</div>
            <div className="text-2xl font-bold" data-testid="suspended-figure">
              {value}
            </div>
          </div>
        ))}
      </div>
      <div className="card overflow-x-auto" data-onboarding-id="suspended-product-list">
        <table className="w-full text-sm">
          <thead>
            <tr className="border-b border-border">
              <th className={th}>Ürün</th>
              <th className={th}>Bağışlanan</th>
              <th className={th}>Teslim</th>
              <th className={th}>Mevcut</th>
            </tr>
          </thead>
          <tbody>
            {steps.visible.map((i) => (
              <tr key={i.productId} className="border-b border-border last:border-0" data-testid="fund-row">
                <td className={td}>{i.productName}</td>
                <td className={td}>{i.donated}</td>
                <td className={td}>{i.dispensed}</td>
                <td className={td}>
                  <span className={cn('badge', i.available > 0 ? 'badge-green' : 'badge-gray')}>{i.available}</span>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      <MoreRows steps={steps} label="Daha fazla ürün" testId="fund-more" />
    </section>
  );
}

export function ProductsTab(props: {
  products: SuspendableProduct[];
  saving: boolean;
  canSave: boolean;
  error: string;
  saved: boolean;
  onToggle: (id: string, value: boolean) => void;
  onSave: () => void;
}) {
  const steps = useDrawnInSteps(props.products, ROWS_PER_STEP);
  return (
    <section className="card flex flex-col gap-3 p-4" data-testid="suspended-products">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div>
          <h3 className="font-semibold">Askıya Alınabilir Ürünler</h3>
          <p className="text-sm text-muted-foreground">Müşterilerin bağış yapabileceği ürünleri seçin ve kaydedin.</p>
        </div>
        <button type="button" className="btn-primary" disabled={!props.canSave} onClick={props.onSave}>
          {props.saving ? 'Kaydediliyor...' : 'Kaydet'}
        </button>
      </div>
      <Messages error={props.error} saved={props.saved} />
      {props.products.length === 0 ? (
        <p className="text-sm text-muted-foreground">Henüz ürün bulunamadı.</p>
      ) : (
        <ul className="flex flex-col divide-y divide-border">
          {steps.visible.map((p) => (
            <li key={p.id} className="flex items-center justify-between gap-3 py-2" data-testid="suspendable-row">
              <div>
                <div className="font-medium">{p.name}</div>
                <div className="text-sm text-muted-foreground">{priceText(p.price)}</div>
              </div>
              <label className="flex items-center gap-2 text-sm">
                Askıya alınabilir
                <input
                  type="checkbox"
                  className="size-4"
                  aria-label={`${p.name ?? ''} askıya alınabilir`}
                  checked={p.suspendable === true}
                  onChange={(e) => props.onToggle(p.id, e.target.checked)}
                />
              </label>
            </li>
          ))}
        </ul>
      )}
      <MoreRows steps={steps} label="Daha fazla ürün" testId="suspendable-more" />
    </section>
  );
}

export function DispenseTab(props: {
  fund: Fund | null;
  lines: HandoutLine[];
  note: string;
  photo: string;
  sending: boolean;
  featureOn: boolean;
  canSend: boolean;
  error: string;
  saved: boolean;
  onQuantity: (productId: string, text: string) => void;
  onNote: (text: string) => void;
  onPhoto: (text: string) => void;
  onSend: () => void;
}) {
  const steps = useDrawnInSteps(props.lines, ROWS_PER_STEP);
  return (
    <section className="card flex flex-col gap-3 p-4" data-testid="suspended-dispense">
      <div>
        <h3 className="font-semibold">Teslim Formu</h3>
        <p className="text-sm text-muted-foreground">İhtiyaç sahibine ürün teslim ettiğinizde buradan kaydedin.</p>
      </div>
      {!props.fund || props.lines.length === 0 ? (
        <p className="text-sm text-muted-foreground">Teslim edilecek ürün bulunmuyor. Kumbara boş olabilir.</p>
      ) : (
        <>
          <div className="overflow-x-auto">
            <table className="w-full text-sm">
              <thead>
                <tr className="border-b border-border">
                  <th className={th}>Ürün</th>
                  <th className={th}>Mevcut</th>
                  <th className={th}>Miktar</th>
                </tr>
              </thead>
              <tbody>
                {steps.visible.map((l) => (
                  <tr key={l.productId} className="border-b border-border last:border-0">
                    <td className={td}>{l.productName}</td>
                    <td className={td}>{l.available}</td>
                    <td className={td}>
                      <input
                        type="number"
                        className="input w-24"
                        min={0}
                        max={l.available}
                        aria-label={`${l.productName} miktar`}
                        value={l.quantity}
                        onChange={(e) => props.onQuantity(l.productId, e.target.value)}
                      />
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
          <MoreRows steps={steps} label="Daha fazla ürün" testId="handout-more" />
          <label className="flex flex-col gap-1 text-sm font-medium">
            Not (zorunlu)
            <textarea
              className="input h-24 py-2"
              maxLength={NOTE_LIMIT}
              placeholder="Teslim notu (maks. 500 karakter)"
              value={props.note}
              onChange={(e) => props.onNote(e.target.value)}
            />
            <span className="text-xs font-normal text-muted-foreground">
              {props.note.length}/{NOTE_LIMIT}
            </span>
          </label>
          <label className="flex flex-col gap-1 text-sm font-medium">
            Fotoğraf URL (isteğe bağlı)
            <input className="input" placeholder="https://..." value={props.photo} onChange={(e) => props.onPhoto(e.target.value)} />
          </label>
          <Messages error={props.error} saved={props.saved} savedText="Teslim kaydedildi." />
          <div>
            <button type="button" className="btn-primary" disabled={!props.canSend} onClick={props.onSend} data-testid="suspended-handout">
              {props.sending ? 'Kaydediliyor...' : 'Teslimi Kaydet'}
            </button>
          </div>
          {!props.featureOn ? <p className="text-sm text-amber-700 dark:text-amber-400">Teslim işlemi için önce özelliği açmalısınız.</p> : null}
        </>
      )}
    </section>
  );
}

export interface HistoryState {
  view: 'donations' | 'dispenses';
  page: number;
  loading: boolean;
  error: string;
  donations: Donation[];
  dispenses: Dispense[];
  hasMore: boolean;
}

export function HistoryTab({
  state,
  loaderLabel,
  onView,
  onPage,
}: {
  state: HistoryState;
  loaderLabel: string;
  onView: (view: HistoryState['view']) => void;
  onPage: (page: number) => void;
}) {
  const viewButton = (view: HistoryState['view'], label: string) => (
    <button type="button" aria-pressed={state.view === view} className={state.view === view ? 'btn-primary' : 'btn-secondary'} onClick={() => onView(view)}>
      {label}
    </button>
  );
  return (
    <section className="card flex flex-col gap-3 p-4" data-testid="suspended-history">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h3 className="font-semibold">Geçmiş</h3>
        <div className="flex gap-2">
          {viewButton('donations', 'Bağışlar')}
          {viewButton('dispenses', 'Teslimler')}
        </div>
      </div>
      {state.loading ? <PageLoader label={loaderLabel} size={80} className="min-h-40" /> : null}
      {state.error ? (
        <div role="alert" className={errorBox}>
          {state.error}
        </div>
      ) : null}
      {state.loading ? null : state.view === 'donations' ? (
        state.donations.length === 0 ? (
          <p className="text-sm text-muted-foreground">Bağış kaydı yok.</p>
        ) : (
          <div className="overflow-x-auto">
            <table className="w-full text-sm">
              <thead>
                <tr className="border-b border-border">
                  <th className={th}>Bağışçı</th>
                  <th className={th}>Ürün</th>
                  <th className={th}>Miktar</th>
                  <th className={th}>Tarih</th>
                </tr>
              </thead>
              <tbody>
                {state.donations.map((d) => (
                  <tr key={d._id} className="border-b border-border last:border-0" data-testid="donation-row">
                    <td className={td}>{d.donorName || 'Hayırsever'}</td>
                    <td className={td}>{d.productName}</td>
                    <td className={td}>{d.quantity}</td>
                    <td className={td}>{historyDate(d.createdAt)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        )
      ) : state.dispenses.length === 0 ? (
        <p className="text-sm text-muted-foreground">Teslim kaydı yok.</p>
      ) : (
        <ul className="flex flex-col gap-3">
          {state.dispenses.map((d) => (
            <li key={d._id} className="rounded-lg border border-border p-3 text-sm" data-testid="dispense-card">
              <ul>
                {d.items.map((i, n) => (
                  <li key={n}>
                    {i.productName} × {i.quantity}
                  </li>
                ))}
              </ul>
              {d.note ? <p className="mt-1 italic">{d.note}</p> : null}
              {d.photoUrl ? <img src={d.photoUrl} alt="Teslim fotoğrafı" className="mt-2 max-w-[420px] rounded" /> : null}
              <p className="mt-1 text-xs text-muted-foreground">{historyDate(d.createdAt)}</p>
            </li>
          ))}
        </ul>
      )}
      <div className="flex items-center justify-between gap-2">
        <button type="button" className="btn-secondary" disabled={state.page <= 1 || state.loading} onClick={() => onPage(state.page - 1)}>
          Önceki
        </button>
        <span className="text-sm">Sayfa {state.page}</span>
        <button type="button" className="btn-secondary" disabled={!state.hasMore || state.loading} onClick={() => onPage(state.page + 1)}>
          Sonraki
        </button>
      </div>
    </section>
  );
}
