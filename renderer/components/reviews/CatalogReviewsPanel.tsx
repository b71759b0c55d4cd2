import { useEffect, useState } from 'react';
import { ChevronDown, ChevronUp, Star } from 'lucide-react';
import { RefusalNotice, useRefusal } from '@/components/ui/Refusal';
import { useAppStore } from '@/store/appStore';
import { fetchCatalogReviews, replyCatalogReview, targetKey, type CatalogReview, type ReviewTarget } from './api';

const KIND: Record<string, string> = { package: 'Paket', product: 'Ürün', service: 'Hizmet' };
const DATE_LOCALE: Record<string, string> = { tr: 'tr-TR', az: 'az-AZ', en: 'en-US' };

/**
 * Reviews of the business's catalog items and service packages, read and answered; the catalog page places it
 * under its service and product lists. Closed at first; loads only while open.
 */
export function CatalogReviewsPanel() {
  const businessId = useAppStore((s) => s.businessId);
  const language = useAppStore((s) => s.language);
  const [open, setOpen] = useState(false);
  const [target, setTarget] = useState<ReviewTarget | null>(null);
  const [reviews, setReviews] = useState<CatalogReview[] | null>(null);
  const [targets, setTargets] = useState<ReviewTarget[]>([]);
  const [loading, setLoading] = useState(false);
  const [reload, setReload] = useState(0);

  useEffect(() => {
    if (!open || !businessId) return;
    let live = true;
    setLoading(true);
    fetchCatalogReviews(businessId, target)
      .then((r) => {
        if (!live) return;
        setReviews(r.reviews);
        setTargets(r.targets);
      })
      .catch(() => undefined)
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, [open, businessId, target, reload]);

  if (!businessId) return null;
  const date = (iso: string) => {
    const d = new Date(iso);
    return Number.isNaN(d.getTime()) ? iso : d.toLocaleDateString(DATE_LOCALE[language] ?? 'tr-TR');
  };

  return (
    <section className="card" data-testid="catalog-reviews">
      <button type="button" className="flex w-full items-center justify-between gap-3 p-4 text-left" aria-expanded={open} onClick={() => setOpen(!open)}>
        <span>
          <span className="block font-semibold">Ürün ve hizmet yorumları</span>
          <span className="block text-xs text-muted-foreground">Katalog ürün ve hizmetlerinize gelen müşteri yorumları</span>
        </span>
        <span className="flex items-center gap-2 text-sm text-muted-foreground">
          {open && reviews ? `${reviews.length} son yorum` : null}
          {open ? <ChevronUp className="size-4" aria-hidden="true" /> : <ChevronDown className="size-4" aria-hidden="true" />}
        </span>
      </button>
      {open ? (
        <div className="space-y-3 border-t border-border p-4">
          {targets.length > 0 ? (
            <div className="flex flex-wrap gap-2" role="group" aria-label="Yorum hedefi">
              <button type="button" aria-pressed={!target} className={!target ? 'btn-primary h-8 px-3 text-xs' : 'btn-secondary h-8 px-3 text-xs'} onClick={() => setTarget(null)}>
                Tümü
              </button>
              {targets.map((t) => {
                const on = !!target && targetKey(target) === targetKey(t);
                return (
                  <button key={targetKey(t)} type="button" aria-pressed={on} className={on ? 'btn-primary h-8 px-3 text-xs' : 'btn-secondary h-8 px-3 text-xs'} onClick={() => setTarget(t)}>
                    {t.targetName} ({t.reviewCount})
                  </button>
                );
              })}
            </div>
          ) : null}
          {loading && !reviews ? (
            <p className="text-sm text-muted-foreground">Yorumlar yükleniyor...</p>
          ) : !reviews || reviews.length === 0 ? (
            <p className="rounded-lg border border-dashed border-border p-4 text-center text-sm text-muted-foreground">Henüz ürün veya hizmet yorumu yok.</p>
          ) : (
            <ul className="space-y-3">
              {reviews.map((r) => (
                <ReviewItem key={r.id} review={r} date={date(r.createdAt)} onSaved={() => setReload((n) => n + 1)} />
              ))}
            </ul>
          )}
        </div>
      ) : null}
    </section>
  );
}

function ReviewItem({ review: r, date, onSaved }: { review: CatalogReview; date: string; onSaved: () => void }) {
  const [text, setText] = useState('');
  const [saving, setSaving] = useState(false);
  const refusal = useRefusal();
  const save = async () => {
    const reply = text.trim();
    if (reply.length < 2) return;
    setSaving(true);
    // A refused reply keeps the text and says why under it.
    const ok = await refusal.run(() => replyCatalogReview(r, reply));
    setSaving(false);
    if (!ok) return;
    setText('');
    onSaved();
  };
  return (
    <li className="rounded-lg border border-border p-3" data-testid="catalog-review">
      <div className="flex flex-wrap items-center gap-2 text-sm">
        <strong>{r.userName || 'Müşteri'}</strong>
        <span className="badge badge-blue">{KIND[r.targetType] ?? r.targetType}</span>
        <span className="text-muted-foreground">
          {r.targetName} · {date}
        </span>
      </div>
      <p className="mt-1 flex items-center gap-1 text-sm">
        <Star className="size-4 fill-yellow-400 text-yellow-400" aria-hidden="true" /> {Number(r.rating).toFixed(1)} · 1 yorum
      </p>
      {r.comment ? <p className="mt-1 text-sm">{r.comment}</p> : null}
      {r.reply ? (
        <div className="mt-2 rounded-md bg-muted p-2 text-sm">
          <p className="text-xs font-medium text-muted-foreground">Mevcut yanıt</p>
          <p>{r.reply}</p>
        </div>
      ) : null}
      <div className="mt-2 flex items-end gap-2">
        <textarea
          rows={2}
          className="input h-auto flex-1 resize-none py-2"
          aria-label={`${r.userName || 'Müşteri'} yorumuna yanıt`}
          placeholder={r.reply ? 'Yanıtı güncelle...' : 'Bu yoruma yanıt yaz...'}
          value={text}
          onChange={(e) => setText(e.target.value)}
        />
        <button type="button" className="btn-primary" disabled={saving || text.trim() === ''} onClick={() => void save()}>
          {saving ? 'Kaydediliyor...' : 'Yanıtı kaydet'}
        </button>
      </div>
      <RefusalNotice message={refusal.message} onDismiss={refusal.clear} className="mt-2" />
    </li>
  );
}
