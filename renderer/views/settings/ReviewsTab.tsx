import { useCallback, useEffect, useState } from 'react';
import { ALLOWED, type Can } from '@/lib/permissions';
import { CheckCircle2, Download, Loader2, MessageSquareReply, Save, Star, XCircle } from 'lucide-react';
import { pick } from '@/i18n';
import { refusalText } from '@/components/ui/Refusal';
import { apiErrorMessage } from '@/lib/api';
import { cn } from '@/lib/cn';
import { fetchSavedOutside, fetchSiteReviews, gatherOutside, replySiteReview, saveOutside } from './api';
import {
  EMPTY_SAVED,
  capitalized,
  filterCounts,
  resultFigures,
  resultLines,
  reviewDate,
  reviewEntries,
  siteReviewId,
  sourceSummaries,
  type GatherResult,
  type OutsideSource,
  type ReviewFilter,
  type SavedOutside,
  type SiteReview,
} from './reviews';

interface Props {
  language: string;
  businessId: string;
  /** The business's database id; site reviews are asked only when it is known. */
  businessObjectId: string | null;
  /** The two links live on the page, so they survive tab changes. */
  googleUrl: string;
  yandexUrl: string;
  onLinks: (links: { googleUrl?: string; yandexUrl?: string }) => void;
  /** A failed save shows in the page's red card. */
  onSaveError: (message: string) => void;
  /** Whether the account may store ratings and reply; reading and gathering stay open to it. */
  can?: Can;
}

const BADGE: Record<'site' | OutsideSource, string> = {
  site: 'bg-zinc-200 text-zinc-800 dark:bg-zinc-700 dark:text-zinc-100',
  google: 'bg-blue-100 text-blue-800 dark:bg-blue-950 dark:text-blue-200',
  yandex: 'bg-red-100 text-red-800 dark:bg-red-950 dark:text-red-200',
};
const BADGE_TEXT = { site: 'Site', google: 'Google', yandex: 'Yandex' } as const;

function Stars({ value, label }: { value: number; label: string }) {
  const filled = Math.min(5, Math.max(0, Math.round(value)));
  return (
    <span className="flex items-center" role="img" aria-label={label}>
      {[1, 2, 3, 4, 5].map((i) => (
        <Star key={i} className={cn('size-3.5', i <= filled ? 'fill-amber-400 text-amber-500' : 'text-zinc-300 dark:text-zinc-600')} aria-hidden="true" />
      ))}
    </span>
  );
}

export function ReviewsTab({ language, businessId, businessObjectId, googleUrl, yandexUrl, onLinks, onSaveError, can = ALLOWED }: Props) {
  const p = (tr: string, en: string) => pick(language, tr, en);

  // Card one: gathering and storing.
  const [gathering, setGathering] = useState(false);
  const [storing, setStoring] = useState(false);
  const [message, setMessage] = useState('');
  const [results, setResults] = useState<GatherResult[] | null>(null);
  const [stored, setStored] = useState(false);

  // Card two: the lists.
  const [site, setSite] = useState<SiteReview[]>([]);
  const [outside, setOutside] = useState<Record<OutsideSource, SavedOutside>>({ google: EMPTY_SAVED, yandex: EMPTY_SAVED });
  const [siteLoading, setSiteLoading] = useState(false);
  const [outsideLoading, setOutsideLoading] = useState(false);
  const [filter, setFilter] = useState<ReviewFilter>('all');
  const [replyFor, setReplyFor] = useState<string | null>(null);
  const [replyText, setReplyText] = useState('');
  const [replyError, setReplyError] = useState('');
  const [sending, setSending] = useState(false);

  const loadOutside = useCallback(async () => {
    setOutsideLoading(true);
    // Each source may fail alone; a failure keeps what was shown.
    await Promise.all(
      (['google', 'yandex'] as const).map((source) =>
        fetchSavedOutside(businessId, source)
          .then((saved) => setOutside((o) => ({ ...o, [source]: saved })))
          .catch(() => undefined),
      ),
    );
    setOutsideLoading(false);
  }, [businessId]);

  useEffect(() => {
    void loadOutside();
  }, [loadOutside]);

  useEffect(() => {
    if (!businessObjectId) return;
    let live = true;
    setSiteLoading(true);
    fetchSiteReviews(businessObjectId)
      .then((list) => live && setSite(list))
      .catch(() => undefined)
      .finally(() => live && setSiteLoading(false));
    return () => {
      live = false;
    };
  }, [businessObjectId]);

  const blank = !googleUrl.trim() && !yandexUrl.trim();
  const googleOk = results?.find((r) => r.source === 'google' && !r.error);
  const yandexOk = results?.find((r) => r.source === 'yandex' && !r.error);

  const gather = async () => {
    setMessage('');
    setResults(null);
    setStored(false);
    if (blank) {
      setMessage(p('En az bir URL girin.', 'Enter at least one URL.'));
      return;
    }
    setGathering(true);
    try {
      setResults(await gatherOutside(googleUrl, yandexUrl));
    } catch (err) {
      setMessage(apiErrorMessage(err, p('Yorumlar çekilemedi.', 'Failed to scrape reviews.')));
    } finally {
      setGathering(false);
    }
  };

  const store = async () => {
    setStored(false);
    setStoring(true);
    try {
      // A Yandex link whose gathering succeeded is stored along, so its reviews are kept too.
      await saveOutside({ businessId, googleUrl: googleUrl.trim(), ...(yandexOk && yandexUrl.trim() ? { yandexUrl: yandexUrl.trim() } : {}) });
      setStored(true);
      await loadOutside();
    } catch (err) {
      onSaveError(refusalText(err, language, p('Kaydedilemedi.', 'Save failed.')));
    } finally {
      setStoring(false);
    }
  };

  const toggleReply = (r: SiteReview) => {
    const id = siteReviewId(r);
    setReplyError('');
    if (replyFor === id) return setReplyFor(null);
    setReplyFor(id);
    setReplyText(r.reply ?? '');
  };

  const sendReply = async () => {
    const reply = replyText.trim();
    if (!reply) return setReplyError(p('Yanıt boş olamaz.', 'Reply cannot be empty.'));
    const id = replyFor!;
    setReplyError('');
    setSending(true);
    try {
      const answered = await replySiteReview(id, reply);
      setSite((list) => list.map((r) => (siteReviewId(r) === id ? { ...r, reply: answered.reply, replyDate: answered.replyDate } : r)));
      setReplyFor(null);
    } catch (err) {
      setReplyError(refusalText(err, language, p('Hata oluştu.', 'An error occurred.')));
    } finally {
      setSending(false);
    }
  };

  const counts = filterCounts(site, outside);
  const entries = reviewEntries(site, outside, filter, p);
  const summaries = sourceSummaries(outside, p);
  const chips: [ReviewFilter, string][] = [
    ['all', p('Hepsi', 'All')],
    ['site', 'Site'],
    ['google', 'Google'],
    ['yandex', 'Yandex'],
  ];
  const field = 'h-10 w-full rounded-lg border border-border bg-background px-3 text-sm disabled:opacity-60';

  return (
    <div className="flex flex-col gap-4" data-testid="reviews-tab">
      <section className="card p-5" data-onboarding-id="settings-reviews-external-sources" data-testid="outside-card">
        <h2 className="font-semibold">{p('Dış Kaynak Yorumları (Google & Yandex)', 'External Reviews (Google & Yandex)')}</h2>
        <p className="text-sm text-muted-foreground">
          {p('Yorum sayfası bağlantısını yapıştırın; yorumlar çekilip kaydedilebilir.', 'Paste the review page URL to scrape and save reviews.')}
        </p>
        <div className="mt-4 grid gap-4 md:grid-cols-2">
          <label className="flex flex-col gap-1 text-sm font-medium" data-onboarding-id="settings-reviews-google-url">
            {p('Google Maps yorum bağlantısı', 'Google Maps reviews URL')}
            <input
              type="url"
              className={field}
              value={googleUrl}
              disabled={gathering}
              placeholder="https://www.google.com/maps/place/İşletme+Adı/@41.0082,28.9784,17z"
              onChange={(e) => onLinks({ googleUrl: e.target.value })}
            />
            <span className="text-xs font-normal text-muted-foreground">
              {p("İpucu: Google Maps'te işletmeyi açın → Paylaş → Bağlantıyı kopyala.", 'Tip: Open business on Google Maps → Share → Copy link.')}
            </span>
          </label>
          <label className="flex flex-col gap-1 text-sm font-medium" data-onboarding-id="settings-reviews-yandex-url">
            {p('Yandex Haritalar yorum bağlantısı', 'Yandex Maps reviews URL')}
            <input
              type="url"
              className={field}
              value={yandexUrl}
              disabled={gathering}
              placeholder="https://yandex.com.tr/maps/org/isletme_adi/1234567890/reviews/"
              onChange={(e) => onLinks({ yandexUrl: e.target.value })}
            />
            <span className="text-xs font-normal text-muted-foreground">
              {p(`İpucu: Yandex Haritalar'da işletmeyi açın → "Yorumlar" sekmesinin URL'sini kopyalayın.`, "Tip: Open business on Yandex Maps → Copy the URL of the 'Reviews' tab.")}
            </span>
          </label>
        </div>
        <div className="mt-4 flex flex-wrap gap-2" data-onboarding-id="settings-reviews-fetch-actions">
          <button type="button" className="btn-primary" disabled={gathering || storing || blank} onClick={() => void gather()}>
            {gathering ? <Loader2 className="size-4 animate-spin" aria-hidden="true" /> : <Download className="size-4" aria-hidden="true" />}
            {gathering ? p('Çekiliyor...', 'Scraping...') : p('Yorumları Çek', 'Scrape Reviews')}
          </button>
          {googleOk ? (
            <button type="button" className="btn-secondary" disabled={gathering || storing || !businessId || !googleUrl.trim() || !can.allowed} title={can.reason || undefined} onClick={() => void store()}>
              <Save className="size-4" aria-hidden="true" />
              {storing ? p('Kaydediliyor...', 'Saving...') : p('Google Puanını Kaydet', 'Save Google Rating')}
            </button>
          ) : null}
        </div>
        {message ? (
          <p role="alert" className="mt-3 rounded-lg border border-red-300 bg-red-50 p-3 text-sm text-red-800 dark:border-red-800 dark:bg-red-950/40 dark:text-red-200">
            {message}
          </p>
        ) : null}
        {stored ? (
          <p role="status" className="mt-3 rounded-lg border border-green-300 bg-green-50 p-3 text-sm text-green-800 dark:border-green-800 dark:bg-green-950/40 dark:text-green-200">
            {p('Dış kaynak verileri başarıyla kaydedildi.', 'External review data saved successfully.')}
          </p>
        ) : null}
        {results ? (
          <ul className="mt-3 space-y-2">
            {results.map((r, i) => {
              const { lines, more } = resultLines(r, p);
              return (
                <li key={`${r.source}-${i}`} className="rounded-lg border border-border p-3 text-sm" data-testid="gather-result">
                  <div className="flex flex-wrap items-center justify-between gap-2">
                    <span className="flex items-center gap-2 font-medium">
                      {r.error ? <XCircle className="size-4 text-red-600" aria-hidden="true" /> : <CheckCircle2 className="size-4 text-green-600" aria-hidden="true" />}
                      {capitalized(String(r.source ?? ''))}
                    </span>
                    <span className="text-muted-foreground">{resultFigures(r, p)}</span>
                  </div>
                  {r.error ? (
                    <p className="mt-1 text-red-700 dark:text-red-300">{r.error}</p>
                  ) : (
                    <ul className="mt-1 space-y-0.5 text-muted-foreground">
                      {lines.map((line, j) => (
                        <li key={j}>{line}</li>
                      ))}
                      {more ? <li>{more}</li> : null}
                    </ul>
                  )}
                </li>
              );
            })}
          </ul>
        ) : null}
      </section>

      <section className="card p-5" data-testid="reviews-card">
        <h2 className="font-semibold">{p('Yorumlar', 'Reviews')}</h2>
        <p className="text-sm text-muted-foreground">{p('Site, Google ve Yandex kaynaklı yorumları görüntüleyin ve yanıtlayın.', 'View and reply to site, Google and Yandex reviews.')}</p>
        <div className="mt-4 flex flex-wrap gap-2" role="group" aria-label={p('Kaynak', 'Source')} data-onboarding-id="settings-reviews-source-filters">
          {chips.map(([key, label]) => (
            <button
              key={key}
              type="button"
              aria-pressed={filter === key}
              className={cn('h-8 px-3 text-xs', filter === key ? 'btn-primary' : 'btn-secondary')}
              onClick={() => setFilter(key)}
            >
              {label} ({counts[key]})
            </button>
          ))}
        </div>
        {summaries.length > 0 ? (
          <div className="mt-4 grid gap-3 md:grid-cols-2" data-onboarding-id="settings-reviews-summary">
            {summaries.map((s) => (
              <div key={s.source} className="flex items-center gap-3 rounded-lg border border-border p-3" data-testid="rating-summary">
                <span className="text-2xl font-bold">{s.rating}</span>
                <span className="flex flex-col gap-0.5">
                  <Stars value={s.filled} label={`${s.rating} / 5`} />
                  <span className="text-xs text-muted-foreground">{s.label}</span>
                </span>
              </div>
            ))}
          </div>
        ) : null}
        <div className="mt-4" data-onboarding-id="settings-reviews-combined-list">
          {siteLoading || outsideLoading ? (
            <p className="flex items-center gap-2 text-sm text-muted-foreground">
              <Loader2 className="size-4 animate-spin" aria-hidden="true" />
              {p('Yorumlar yükleniyor...', 'Loading reviews...')}
            </p>
          ) : entries.length === 0 ? (
            <p className="text-sm text-muted-foreground">{p('Henüz yorum yok.', 'No reviews yet.')}</p>
          ) : (
            <ul className="space-y-3">
              {entries.map((e) => {
                const id = e.site ? siteReviewId(e.site) : '';
                const open = !!id && replyFor === id;
                return (
                  <li key={e.key} className="rounded-lg border border-border p-3" data-testid="review-entry">
                    <div className="flex flex-wrap items-center gap-2">
                      <span className="font-medium">{e.author}</span>
                      <span className={cn('rounded px-1.5 py-0.5 text-xs font-semibold', BADGE[e.source])}>{BADGE_TEXT[e.source]}</span>
                      {e.rating !== null ? <Stars value={e.rating} label={`${e.rating} / 5`} /> : null}
                      <span className="text-xs text-muted-foreground">{reviewDate(e.date, language)}</span>
                      {id ? (
                        <button
                          type="button"
                          className="ml-auto rounded-md p-1.5 text-muted-foreground hover:bg-accent disabled:opacity-50"
                          disabled={!can.allowed}
                          title={can.reason || p('Yanıtla', 'Reply')}
                          aria-label={`${p('Yanıtla', 'Reply')}: ${e.author}`}
                          aria-expanded={open}
                          onClick={() => toggleReply(e.site!)}
                        >
                          <MessageSquareReply className="size-4" aria-hidden="true" />
                        </button>
                      ) : null}
                    </div>
                    {e.text ? <p className="mt-1 text-sm">{e.text}</p> : null}
                    {e.site?.reply && !replyFor ? (
                      <div className="mt-2 rounded-lg bg-muted p-2 text-sm" data-testid="site-reply">
                        <span className="font-medium">{p('Yanıtınız', 'Your reply')}</span>{' '}
                        <span className="text-xs text-muted-foreground">{reviewDate(e.site.replyDate, language)}</span>
                        <p>{e.site.reply}</p>
                      </div>
                    ) : null}
                    {open ? (
                      <div className="mt-2 flex flex-col gap-2">
                        <textarea
                          rows={3}
                          className="w-full rounded-lg border border-border bg-background p-2 text-sm"
                          aria-label={p('Yanıtınız', 'Your reply')}
                          placeholder={p('Yanıtınızı yazın...', 'Write your reply...')}
                          value={replyText}
                          onChange={(ev) => setReplyText(ev.target.value)}
                        />
                        {replyError ? (
                          <p role="alert" className="text-sm text-red-700 dark:text-red-300">
                            {replyError}
                          </p>
                        ) : null}
                        <div className="flex gap-2">
                          <button type="button" className="btn-primary h-8 px-3 text-xs" disabled={sending} onClick={() => void sendReply()}>
                            {sending ? <Loader2 className="size-4 animate-spin" aria-hidden="true" /> : null}
                            {p('Gönder', 'Send')}
                          </button>
                          <button type="button" className="btn-secondary h-8 px-3 text-xs" onClick={() => setReplyFor(null)}>
                            {p('İptal', 'Cancel')}
                          </button>
                        </div>
                      </div>
                    ) : null}
                  </li>
                );
              })}
            </ul>
          )}
        </div>
      </section>
    </div>
  );
}
