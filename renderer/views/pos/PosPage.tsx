import { memo, useCallback, useDeferredValue, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { Banknote, Camera, CheckCircle2, CreditCard, Loader2, Minus, Package, Plus, Printer, Receipt, ShoppingCart, Tag, Trash2 } from 'lucide-react';
import { BarcodeScanner } from '@/components/BarcodeScanner';
import { ModalOverlay } from '@/components/ui/ModalOverlay';
import { RoleNotice } from '@/components/ui/RoleNotice';
import { PageLoader } from '@/components/ui/BrandLoader';
import { refusalText } from '@/components/ui/Refusal';
import { pick, useTranslation } from '@/i18n';
import { apiErrorMessage } from '@/lib/api';
import { firstPicture, stockText } from '@/lib/catalogItems';
import { cn } from '@/lib/cn';
import { resolvePictureUrl } from '@/lib/pictureUrl';
import { useDrawnInSteps } from '@/lib/useDrawnInSteps';
import { useCan } from '@/lib/permissions';
import { useAppStore } from '@/store/appStore';
import { checkCoupon, completeSale, fetchBusiness, fetchCoupons, keptBusiness } from './api';
import {
  addToCart,
  branchesOf,
  catalogueOf,
  categoriesOf,
  changeQuantity,
  chooseBranch,
  couponValue,
  couponAt,
  filterItems,
  findByBarcode,
  isOutOfStock,
  receiptLineAmount,
  removeLine,
  saleBody,
  tilePrice,
  totals,
  type Branch,
  type CartLine,
  type Coupon,
  type PaymentMethod,
  type ReceiptOrder,
  type SaleItem,
  type BusinessRecord,
  type TypeFilter,
  type Variant,
} from './model';

/** Tiles drawn at first (a screenful and a little more at 1280x800) and added each time the end of the grid scrolls near. */
export const TILES_PER_STEP = 24;

const amount = (n: number) => `${n.toFixed(2)}₺`;

export function PosPage() {
  const { t, language } = useTranslation();
  const tp = t.pos;
  const businessId = useAppStore((s) => s.businessId);
  const daily = useCan('daily');

  const [items, setItems] = useState<SaleItem[]>([]);
  const [loading, setLoading] = useState(Boolean(businessId) && keptBusiness(businessId ?? '') === undefined);
  const [cart, setCart] = useState<CartLine[]>([]);
  const [search, setSearch] = useState('');
  const [type, setType] = useState<TypeFilter>('all');
  const [category, setCategory] = useState<string | null>(null);
  const [scannerOpen, setScannerOpen] = useState(false);
  const [selling, setSelling] = useState(false);
  const [saleError, setSaleError] = useState('');
  const [payment, setPayment] = useState<PaymentMethod>('cash');
  const [receipt, setReceipt] = useState<ReceiptOrder | null>(null);
  const [receiptOpen, setReceiptOpen] = useState(false);
  const [variantItem, setVariantItem] = useState<SaleItem | null>(null);
  const [barcode, setBarcode] = useState('');
  const [branches, setBranches] = useState<Branch[]>([]);
  const [branchId, setBranchId] = useState<string | null>(null);
  const [couponText, setCouponText] = useState('');
  const [applying, setApplying] = useState(false);
  const [couponError, setCouponError] = useState('');
  const [coupon, setCoupon] = useState<Coupon | null>(null);
  const [coupons, setCoupons] = useState<Coupon[]>([]);
  const barcodeRef = useRef<HTMLInputElement>(null);
  const branchRef = useRef<string | null>(null);
  branchRef.current = branchId;
  const loadSeq = useRef(0);

  const load = useCallback(
    async (wanted: string | null) => {
      if (!businessId) return;
      const seq = ++loadSeq.current;
      const show = (business: BusinessRecord | null) => {
        const list = business ? branchesOf(business) : [];
        const chosen = chooseBranch(list, wanted);
        setBranches(list);
        setBranchId(chosen);
        setItems(business ? catalogueOf(business, chosen) : []);
      };
      // What the panel already has is drawn at once; the server's answer replaces it when it differs (an
      // unchanged record comes back as the same object, whose catalogue is already built).
      const kept = keptBusiness(businessId);
      if (kept !== undefined) {
        show(kept);
        setLoading(false);
      } else setLoading(true);
      try {
        const business = await fetchBusiness(businessId);
        if (seq !== loadSeq.current) return;
        if (business !== kept) show(business);
      } catch {
        if (seq === loadSeq.current && kept === undefined) setItems([]);
      } finally {
        if (seq === loadSeq.current) setLoading(false);
      }
    },
    [businessId],
  );

  // A business change starts afresh: its catalogue and, once, its coupon list; the cart is not kept. Before the
  // first paint, so a catalogue the panel already has is in the first frame.
  useLayoutEffect(() => {
    setCart([]);
    setCoupons([]);
    void load(branchRef.current);
    if (!businessId) return;
    let live = true;
    fetchCoupons(businessId)
      .then((list) => live && setCoupons(list))
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [businessId, load]);

  // An emptied cart drops its coupon, the typed code and the error.
  useEffect(() => {
    if (cart.length === 0) {
      setCoupon(null);
      setCouponText('');
      setCouponError('');
    }
  }, [cart.length]);

  // Once loaded the till is ready to scan, unless the vendor moved focus elsewhere while it loaded.
  const focusWhileLoading = useRef<Element | null>(null);
  useEffect(() => {
    if (loading) {
      focusWhileLoading.current = document.activeElement;
      return;
    }
    const now = document.activeElement;
    if (!now || now === document.body || now === focusWhileLoading.current) barcodeRef.current?.focus();
  }, [loading]);

  // F2 to the barcode field, F4 to the camera, from anywhere in the window while the page is shown.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'F2') {
        e.preventDefault();
        barcodeRef.current?.focus();
      } else if (e.key === 'F4') {
        e.preventDefault();
        setScannerOpen(true);
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  const add = useCallback((item: SaleItem, variant?: Variant) => {
    if (item.variants.length > 0 && !variant) {
      setVariantItem(item);
      return;
    }
    setSaleError('');
    setCart((c) => addToCart(c, item, variant));
  }, []);

  const lookUp = (code: string) => {
    const item = findByBarcode(items, code);
    if (item) add(item);
  };

  const applyCode = async () => {
    if (!businessId || !couponText.trim()) return;
    setApplying(true);
    try {
      const found = await checkCoupon(businessId, branchId, couponText.trim());
      setCoupon(found);
      setCouponText('');
      setCouponError('');
    } catch (error) {
      setCouponError(apiErrorMessage(error, tp.invalidCoupon));
    } finally {
      setApplying(false);
    }
  };

  const sell = async () => {
    if (!businessId || cart.length === 0) return;
    setSelling(true);
    setSaleError('');
    try {
      const order = await completeSale(saleBody(businessId, branchId, cart, payment, coupon));
      setCart([]);
      setCoupon(null);
      setCouponText('');
      setCouponError('');
      await load(branchId);
      setReceipt(order);
      setReceiptOpen(true);
    } catch (error) {
      // The cart stays as it was; the reason is shown beside the button.
      setSaleError(refusalText(error, language, pick(language, 'Satış tamamlanamadı', 'The sale could not be completed')));
    } finally {
      setSelling(false);
    }
  };

  // The cart holds the old branch's items and prices, which the new branch may not sell: it starts empty.
  const changeBranch = (next: string) => {
    setCart([]);
    setSaleError('');
    void load(next);
  };

  const closeReceipt = useCallback(() => {
    setReceiptOpen(false);
    setTimeout(() => barcodeRef.current?.focus(), 0);
  }, []);
  const closeVariant = useCallback(() => setVariantItem(null), []);
  const closeScanner = useCallback(() => setScannerOpen(false), []);

  const categories = useMemo(() => categoriesOf(items), [items]);
  const deferredSearch = useDeferredValue(search);
  const shown = useMemo(() => filterItems(items, deferredSearch, type, category), [items, deferredSearch, type, category]);
  const { visible, hasMore, moreRef } = useDrawnInSteps(shown, TILES_PER_STEP, shown);

  const sum = totals(cart, coupon);
  const offered = useMemo(() => coupons.filter((c) => couponAt(c, branchId)), [coupons, branchId]);

  if (loading) return <PageLoader />;

  return (
    <div className="flex flex-col gap-4 lg:flex-row" data-testid="pos-page">
      <section className="flex min-w-0 flex-1 flex-col gap-3" aria-label={t.nav.pos}>
        <div className="flex flex-wrap items-center gap-2">
          <input
            className="input min-w-48 flex-1"
            type="search"
            value={search}
            onChange={(e) => setSearch(e.target.value)}
            placeholder={tp.searchPlaceholder}
            aria-label={tp.searchPlaceholder}
            data-testid="pos-search"
          />
          {branches.length > 1 ? (
            <select
              className="input w-auto"
              value={branchId ?? ''}
              onChange={(e) => changeBranch(e.target.value)}
              aria-label={pick(language, 'Şube', 'Branch')}
              data-testid="pos-branch"
            >
              {branches.map((b) => (
                <option key={b.id} value={b.id}>
                  {b.name}
                </option>
              ))}
            </select>
          ) : null}
        </div>
        <div className="flex flex-wrap gap-2" role="group" aria-label={pick(language, 'Tür', 'Type')}>
          {(
            [
              ['all', tp.allTypes],
              ['product', tp.products],
              ['service', tp.services],
            ] as const
          ).map(([value, label]) => (
            <button
              key={value}
              type="button"
              aria-pressed={type === value}
              onClick={() => {
                setType(value);
                setCategory(null);
              }}
              className={cn('rounded-lg px-3 py-1.5 text-sm font-medium', type === value ? 'bg-primary text-primary-foreground' : 'bg-muted hover:bg-muted/70')}
            >
              {label}
            </button>
          ))}
        </div>
        {categories.length > 0 ? (
          <div className="flex flex-wrap gap-1.5" role="group" aria-label={pick(language, 'Kategori', 'Category')} data-testid="pos-categories">
            {categories.map((c) => (
              <button
                key={c}
                type="button"
                aria-pressed={category === c}
                onClick={() => setCategory((cur) => (cur === c ? null : c))}
                className={cn(
                  'rounded-full border px-2.5 py-1 text-xs',
                  category === c ? 'border-primary bg-primary/10 text-primary-text' : 'border-border hover:bg-muted',
                )}
              >
                {c}
              </button>
            ))}
          </div>
        ) : null}

        {shown.length === 0 ? (
          <div className="card flex flex-col items-center gap-2 p-10 text-center text-sm text-muted-foreground" data-testid="pos-empty">
            <Package className="size-10 opacity-40" aria-hidden />
            {search.trim() ? tp.noResults : tp.noProducts}
          </div>
        ) : (
          <div className="grid grid-cols-3 gap-3 xl:grid-cols-4 2xl:grid-cols-5" data-testid="pos-grid">
            {visible.map((item) => (
              <Tile key={`${item.type}:${item.id}`} item={item} onAdd={add} language={language} />
            ))}
          </div>
        )}
        {hasMore ? <div ref={moreRef} className="h-4" aria-hidden /> : null}
      </section>

      <aside className="card flex w-full shrink-0 flex-col gap-3 p-4 lg:sticky lg:top-0 lg:max-h-[calc(100vh-7rem)] lg:w-96 lg:overflow-y-auto" aria-label={tp.cart} data-testid="pos-cart">
        <div className="flex gap-2">
          <input
            ref={barcodeRef}
            className="input flex-1 font-mono"
            value={barcode}
            onChange={(e) => setBarcode(e.target.value)}
            onKeyDown={(e) => {
              if (e.key !== 'Enter') return;
              e.preventDefault();
              lookUp(barcode);
              setBarcode('');
            }}
            placeholder={tp.barcodeInput}
            aria-label={tp.barcodeInput}
            aria-keyshortcuts="F2"
            data-testid="pos-barcode"
          />
          <button type="button" className="btn-secondary px-3" title={tp.scanCamera} aria-label={tp.scanCamera} aria-keyshortcuts="F4" onClick={() => setScannerOpen(true)}>
            <Camera className="size-4" aria-hidden />
          </button>
        </div>

        <div className="flex items-center justify-between">
          <h2 className="flex items-center gap-2 font-semibold">
            <ShoppingCart className="size-5" aria-hidden /> {tp.cart}
            {sum.count > 0 ? (
              <span className="rounded-full bg-primary px-2 text-xs text-primary-foreground" data-testid="pos-count">
                {sum.count}
              </span>
            ) : null}
          </h2>
          {cart.length > 0 ? (
            <button type="button" className="text-sm text-red-700 dark:text-red-400 hover:underline" onClick={() => setCart([])}>
              {tp.clearCart}
            </button>
          ) : null}
        </div>

        {cart.length === 0 ? (
          <div className="flex flex-col items-center gap-1 py-8 text-center text-sm text-muted-foreground">
            <ShoppingCart className="size-10 opacity-30" aria-hidden />
            <p className="font-medium">{tp.emptyCart}</p>
            <p className="text-xs">{tp.emptyCartHint}</p>
          </div>
        ) : (
          <ul className="flex flex-col gap-2" data-testid="pos-lines">
            {cart.map((l) => (
              <li key={`${l.productId}:${l.variantId ?? ''}`} className="rounded-lg bg-muted/60 p-2" data-testid="pos-line">
                <div className="flex items-start justify-between gap-2">
                  <div className="min-w-0">
                    <p className="truncate text-sm font-medium">{l.name}</p>
                    {l.variantName ? <p className="text-xs text-muted-foreground">{l.variantName}</p> : null}
                    <p className="text-xs text-muted-foreground">{amount(l.price)}</p>
                  </div>
                  <p className="text-sm font-semibold tabular-nums" data-testid="pos-line-amount">
                    {amount(l.price * l.quantity)}
                  </p>
                </div>
                <div className="mt-1 flex items-center gap-1">
                  <button type="button" className="btn-ghost h-7 px-2" aria-label={`${pick(language, 'Azalt', 'Decrease')}: ${l.name}`} onClick={() => setCart((c) => changeQuantity(c, l, -1))}>
                    <Minus className="size-3.5" aria-hidden />
                  </button>
                  <span className="w-8 text-center text-sm tabular-nums" data-testid="pos-line-qty">
                    {l.quantity}
                  </span>
                  <button type="button" className="btn-ghost h-7 px-2" aria-label={`${pick(language, 'Artır', 'Increase')}: ${l.name}`} onClick={() => setCart((c) => changeQuantity(c, l, 1))}>
                    <Plus className="size-3.5" aria-hidden />
                  </button>
                  <button type="button" className="btn-ghost ml-auto h-7 px-2 text-red-700 dark:text-red-400" aria-label={`${tp.remove}: ${l.name}`} onClick={() => setCart((c) => removeLine(c, l))}>
                    <Trash2 className="size-3.5" aria-hidden />
                  </button>
                </div>
              </li>
            ))}
          </ul>
        )}

        <div className="grid grid-cols-2 gap-2" role="radiogroup" aria-label={tp.payment}>
          {(
            [
              ['cash', tp.cash, Banknote],
              ['online', tp.card, CreditCard],
            ] as const
          ).map(([value, label, Icon]) => (
            <button
              key={value}
              type="button"
              role="radio"
              aria-checked={payment === value}
              onClick={() => setPayment(value)}
              data-testid={`pay-${value}`}
              className={cn(
                'flex items-center justify-center gap-2 rounded-lg border px-3 py-2 text-sm font-medium',
                payment === value ? 'border-primary bg-primary/10 text-primary-text' : 'border-border hover:bg-muted',
              )}
            >
              <Icon className="size-4" aria-hidden /> {label}
            </button>
          ))}
        </div>

        {cart.length > 0 ? (
          coupon ? (
            <div className="flex items-center justify-between gap-2 rounded-lg bg-green-100 p-2 text-sm text-green-900 dark:bg-green-500/15 dark:text-green-200" data-testid="pos-coupon">
              <span className="flex items-center gap-2">
                <Tag className="size-4" aria-hidden /> {coupon.name} <strong>{couponValue(coupon)}</strong>
              </span>
              <button type="button" className="text-xs font-medium hover:underline" onClick={() => setCoupon(null)}>
                {tp.remove}
              </button>
            </div>
          ) : (
            <div className="flex flex-col gap-2">
              <div className="flex gap-2">
                <input
                  className="input flex-1 font-mono uppercase"
                  value={couponText}
                  onChange={(e) => setCouponText(e.target.value)}
                  onKeyDown={(e) => {
                    if (e.key === 'Enter') {
                      e.preventDefault();
                      void applyCode();
                    }
                  }}
                  placeholder={tp.couponCode}
                  aria-label={tp.couponCode}
                  data-testid="pos-coupon-code"
                />
                <button type="button" className="btn-secondary" disabled={applying || !couponText.trim()} onClick={() => void applyCode()}>
                  {applying ? '...' : tp.apply}
                </button>
              </div>
              {couponError ? (
                <p role="alert" className="text-xs text-red-700 dark:text-red-400" data-testid="pos-coupon-error">
                  {couponError}
                </p>
              ) : null}
              {offered.length > 0 ? (
                <div className="flex flex-wrap gap-1.5">
                  {offered.map((c) => (
                    <button
                      key={c.campaignId}
                      type="button"
                      className="inline-flex items-center gap-1 rounded-full border border-dashed border-primary px-2 py-1 text-xs text-primary-text hover:bg-primary/10"
                      onClick={() => {
                        setCoupon(c);
                        setCouponError('');
                      }}
                    >
                      <Tag className="size-3" aria-hidden /> {c.name} {couponValue(c)}
                    </button>
                  ))}
                </div>
              ) : null}
            </div>
          )
        ) : null}

        <dl className="flex flex-col gap-1 border-t border-border pt-3 text-sm" data-testid="pos-totals">
          {sum.discount > 0 ? (
            <>
              <div className="flex justify-between">
                <dt>{tp.subtotal}</dt>
                <dd className="tabular-nums">{amount(sum.subtotal)}</dd>
              </div>
              <div className="flex justify-between text-green-700 dark:text-green-400">
                <dt>{tp.discount}</dt>
                <dd className="tabular-nums" data-testid="pos-discount">
                  -{amount(sum.discount)}
                </dd>
              </div>
            </>
          ) : null}
          <div className="flex justify-between text-lg font-bold text-primary-text">
            <dt>{tp.total}</dt>
            <dd className="tabular-nums" data-testid="pos-total">
              {amount(sum.total)}
            </dd>
          </div>
        </dl>
        {saleError ? (
          <p role="alert" className="text-sm text-red-700 dark:text-red-400" data-testid="pos-sale-error">
            {saleError}
          </p>
        ) : null}
        <RoleNotice can={daily} />
        <button
          type="button"
          className="btn-primary h-12 text-base"
          disabled={cart.length === 0 || selling || !daily.allowed}
          title={daily.reason || undefined}
          onClick={() => void sell()}
          data-testid="pos-complete"
        >
          {selling ? <Loader2 className="size-5 animate-spin" aria-hidden /> : <Receipt className="size-5" aria-hidden />}
          {tp.completeSale}
        </button>
      </aside>

      {variantItem ? (
        <ModalOverlay onClose={closeVariant}>
          <div role="dialog" aria-modal="true" aria-labelledby="pos-variant-title" className="card w-full max-w-sm p-5" data-testid="pos-variants">
            <h2 id="pos-variant-title" className="mb-3 font-semibold">
              {variantItem.name} — {tp.option}
            </h2>
            <div className="flex flex-col gap-2">
              {variantItem.variants.map((v, i) => (
                <button
                  key={v.id}
                  type="button"
                  className="flex justify-between rounded-lg border border-border px-3 py-2 text-sm hover:bg-muted"
                  autoFocus={i === 0}
                  onClick={() => {
                    add(variantItem, v);
                    setVariantItem(null);
                  }}
                >
                  <span>{v.name}</span>
                  <span className="font-semibold">{amount(v.price)}</span>
                </button>
              ))}
            </div>
          </div>
        </ModalOverlay>
      ) : null}

      {scannerOpen ? (
        <BarcodeScanner
          onCode={(code) => {
            setScannerOpen(false);
            lookUp(code);
          }}
          onClose={closeScanner}
        />
      ) : null}

      {receiptOpen ? <ReceiptDialog order={receipt} onClose={closeReceipt} /> : null}
    </div>
  );
}

const Chip = ({ className, children }: { className: string; children: string }) => (
  <span className="inline-flex rounded-full bg-card">
    <span className={cn('badge', className)}>{children}</span>
  </span>
);

// Memoised: a keystroke in the barcode or search field redraws the page, not its tiles.
const Tile = memo(function Tile({ item, onAdd, language }: { item: SaleItem; onAdd: (item: SaleItem) => void; language: string }) {
  const { t } = useTranslation();
  const tp = t.pos;
  const picture = firstPicture(item);
  const out = isOutOfStock(item);
  return (
    <button
      type="button"
      className="card flex flex-col overflow-hidden text-left transition-shadow hover:shadow-md focus-visible:ring-2 focus-visible:ring-ring"
      onClick={() => onAdd(item)}
      data-testid="pos-tile"
      data-item-id={item.id}
    >
      <div className="relative h-24 bg-muted">
        {picture ? (
          <img src={resolvePictureUrl(picture)} alt="" loading="lazy" className={cn('h-full w-full', item.type === 'service' ? 'object-cover' : 'object-contain')} />
        ) : (
          <div className="flex h-full items-center justify-center text-muted-foreground">
            <Package className="size-8 opacity-40" aria-hidden />
          </div>
        )}
        {/* Chips over a picture sit on an opaque backing, so they read in either theme. */}
        <div className="absolute top-1 left-1 flex flex-wrap gap-1">
          {item.type === 'service' ? <Chip className="badge-blue">{tp.service}</Chip> : null}
          {item.category ? <Chip className="badge-gray">{item.category}</Chip> : null}
          {out ? <Chip className="badge-red">{tp.outOfStock}</Chip> : null}
        </div>
      </div>
      <div className="flex flex-1 flex-col gap-0.5 p-2">
        <span className="line-clamp-2 text-sm font-medium">{item.name}</span>
        <span className="mt-auto text-sm font-bold text-primary-text">{tilePrice(item)}</span>
        {item.type === 'product' && item.stock !== undefined && item.stock !== null && item.stock > 0 ? (
          <span className="text-xs text-muted-foreground">{stockText(item.stock, item.unitType, language)}</span>
        ) : null}
      </div>
    </button>
  );
});

function ReceiptDialog({ order, onClose }: { order: ReceiptOrder | null; onClose: () => void }) {
  const { t, language } = useTranslation();
  const tp = t.pos;
  const showDiscount = order && typeof order.subtotal === 'number' && (order.discount ?? 0) > 0;
  // The next sale is one Enter away.
  const newSale = useRef<HTMLButtonElement>(null);
  useEffect(() => newSale.current?.focus(), []);
  return (
    <ModalOverlay onClose={onClose}>
      <div role="dialog" aria-modal="true" aria-label={tp.saleCompleted} className="print-receipt card max-h-[90vh] w-full max-w-sm overflow-y-auto p-6" data-testid="pos-receipt">
        <div className="mb-4 flex flex-col items-center gap-2 text-center">
          <CheckCircle2 className="no-print size-12 text-green-600" aria-hidden />
          <h2 className="text-lg font-bold">{tp.saleCompleted}</h2>
        </div>
        {order ? (
          <div className="flex flex-col gap-2 text-sm">
            <div className="flex justify-between">
              <span>{tp.orderNo}</span>
              <span className="font-mono font-semibold" data-testid="receipt-number">
                {order.orderNumber}
              </span>
            </div>
            <ul className="flex flex-col gap-1 border-y border-dashed border-border py-2">
              {(order.items ?? []).map((i, n) => (
                <li key={n} className="flex justify-between gap-2">
                  <span>
                    {i.productName}
                    {i.variantName ? ` (${i.variantName})` : ''} x{i.quantity}
                  </span>
                  <span className="tabular-nums">{amount(receiptLineAmount(i))}</span>
                </li>
              ))}
            </ul>
            {showDiscount ? (
              <>
                <div className="flex justify-between">
                  <span>{tp.subtotal}</span>
                  <span className="tabular-nums">{amount(order.subtotal!)}</span>
                </div>
                <div className="flex justify-between text-green-700 dark:text-green-400">
                  <span>
                    {tp.discount}
                    {order.couponCode ? ` (${order.couponCode})` : ''}
                  </span>
                  <span className="tabular-nums">-{amount(order.discount!)}</span>
                </div>
              </>
            ) : null}
            <div className="flex justify-between text-base font-bold">
              <span>{tp.total}</span>
              <span className="tabular-nums" data-testid="receipt-total">
                {amount(Number(order.total) || 0)}
              </span>
            </div>
            <div className="flex justify-between">
              <span>{tp.payment}</span>
              <span>{order.paymentMethod === 'cash' ? tp.cash : tp.card}</span>
            </div>
          </div>
        ) : null}
        <div className="no-print mt-5 flex gap-2">
          <button type="button" className="btn-secondary flex-1" onClick={() => window.print()} data-testid="receipt-print">
            <Printer className="size-4" aria-hidden /> {pick(language, 'Yazdır', 'Print')}
          </button>
          <button ref={newSale} type="button" className="btn-primary flex-1" onClick={onClose} data-testid="receipt-new-sale">
            {tp.newSale}
          </button>
        </div>
      </div>
    </ModalOverlay>
  );
}
