import { memo, useState, type ReactNode } from 'react';
import { Box, Calendar, Library, Loader2, Pencil, Scissors, SlidersHorizontal, Star, Tag, Trash2 } from 'lucide-react';
import { cn } from '@/lib/cn';
import { resolvePictureUrl } from '@/lib/pictureUrl';
import {
  cardPrice,
  firstPicture,
  isSharedItem,
  isShownActive,
  productInStock,
  rowPrice,
  stockText,
  type CatalogProduct,
  type CatalogService,
  type Kind,
} from './model';

export interface ItemActions {
  onOptions?: () => void;
  onEdit?: () => void;
  onDelete?: () => void;
  onMove?: () => void;
  onToggle?: () => void;
  moving?: boolean;
  deleting?: boolean;
}

function RoundButton({ label, onClick, children, danger, disabled }: { label: string; onClick: () => void; children: ReactNode; danger?: boolean; disabled?: boolean }) {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      disabled={disabled}
      onClick={onClick}
      className={cn(
        'flex h-8 w-8 items-center justify-center rounded-full bg-card/90 shadow-sm ring-1 ring-border hover:bg-card',
        danger && 'text-destructive',
      )}
    >
      {children}
    </button>
  );
}

function Overlay({ a }: { a: ItemActions }) {
  return (
    <div className="absolute top-2 right-2 flex gap-1">
      {a.onOptions ? (
        <RoundButton label="Seçenekler" onClick={a.onOptions}>
          <SlidersHorizontal className="size-4" />
        </RoundButton>
      ) : null}
      {a.onMove ? (
        <RoundButton label="Ortak Kataloga Taşı" onClick={a.onMove} disabled={a.moving}>
          {a.moving ? <Loader2 className="size-4 animate-spin" /> : <Library className="size-4" />}
        </RoundButton>
      ) : null}
      {a.onEdit ? (
        <RoundButton label="Düzenle" onClick={a.onEdit}>
          <Pencil className="size-4" />
        </RoundButton>
      ) : null}
      {a.onDelete ? (
        <RoundButton label="Sil" onClick={a.onDelete} danger disabled={a.deleting}>
          <Trash2 className="size-4" />
        </RoundButton>
      ) : null}
    </div>
  );
}

function Picture({ src, fit, fallback }: { src: string | null; fit: 'cover' | 'contain'; fallback: ReactNode }) {
  const [broken, setBroken] = useState(false);
  if (!src || broken) return <div className="flex h-36 items-center justify-center bg-muted text-muted-foreground">{fallback}</div>;
  return (
    <div className="h-36 bg-muted">
      {/* eslint-disable-next-line @next/next/no-img-element */}
      <img src={resolvePictureUrl(src)} alt="" loading="lazy" onError={() => setBroken(true)} className={cn('h-full w-full', fit === 'cover' ? 'object-cover' : 'object-contain')} />
    </div>
  );
}

const Rating = ({ item }: { item: { rating?: number; reviewCount?: number } }) =>
  (item.reviewCount ?? 0) > 0 ? (
    <p className="flex items-center gap-1 text-xs text-muted-foreground">
      <Star className="size-3.5 fill-warning text-warning" />
      {(item.rating ?? 0).toFixed(1)} · {item.reviewCount} yorum
    </p>
  ) : null;

export interface CardText {
  language: string;
  money: (n: number) => string;
}

export const ServiceCard = memo(function ServiceCard({ s, a, text, selectable }: { s: CatalogService; a: ItemActions; text: CardText; selectable?: ReactNode }) {
  const meta = [
    isSharedItem(s, 'service') ? 'Ortak katalog' : 'Şubeye özel',
    s.hasModifiers ? `${s.optionGroups?.length ?? 0} seçenek grubu` : null,
    s.duration ? `${s.duration}${text.language === 'en' ? ' min' : ' dk'}` : null,
    s.variants?.length ? `${s.variants.length} varyant` : null,
  ].filter(Boolean);
  return (
    <div className="card relative overflow-hidden" data-testid="service-card" data-item-id={s.id}>
      <Picture src={firstPicture(s)} fit="cover" fallback={<Scissors className="size-8" />} />
      <Overlay a={a} />
      <div className="flex flex-col gap-1.5 p-3">
        <div className="flex flex-wrap gap-1">
          {s.isActive === false ? <span className="badge badge-red">Pasif</span> : null}
          {s.category ? <span className="badge badge-gray">{s.category}</span> : null}
          {s.requiresAppointment !== false ? (
            <span className="badge badge-blue">
              <Calendar className="size-3" /> Randevulu
            </span>
          ) : (
            <span className="badge badge-gray">Normal</span>
          )}
        </div>
        <h3 className="font-semibold">{s.name}</h3>
        <Rating item={s} />
        {s.description ? <p className="line-clamp-2 text-sm text-muted-foreground">{s.description}</p> : null}
        <p className="text-xs text-muted-foreground">{meta.join(' · ')}</p>
        <div className="flex items-center justify-between">
          <span className="font-semibold">{cardPrice(s, text.money)}</span>
          {selectable}
        </div>
      </div>
    </div>
  );
});

export const ProductCard = memo(function ProductCard({
  p,
  a,
  text,
  section,
  selectable,
}: {
  p: CatalogProduct;
  a: ItemActions;
  text: CardText;
  /** `pool`: a shared entry offered for adding (no state tags). */
  section: 'shared' | 'own' | 'pool';
  selectable?: ReactNode;
}) {
  const shared = section !== 'own' || !!p._isOrtak;
  const meta = [
    section === 'own' ? 'Şubeye özel' : 'Ortak katalog',
    p.hasModifiers ? `${p.optionGroups?.length ?? 0} seçenek grubu` : null,
    section !== 'pool' && p.stock !== undefined && p.stock !== null ? stockText(p.stock, p.unitType, text.language) : null,
    p.variants?.length ? `${p.variants.length} varyant` : null,
  ].filter(Boolean);
  return (
    <div className="card relative overflow-hidden" data-testid="product-card" data-item-id={p.id}>
      <Picture src={firstPicture(p)} fit="contain" fallback={<Box className="size-8" />} />
      <Overlay a={a} />
      <div className="flex flex-col gap-1.5 p-3">
        <div className="flex flex-wrap gap-1">
          {shared ? <span className="badge badge-blue">Ortak</span> : null}
          {p.category ? <span className="badge badge-gray">{p.category}</span> : null}
          {section !== 'pool' && !isShownActive(p) ? <span className="badge badge-red">Pasif</span> : null}
          {section !== 'pool' ? (
            productInStock(p) ? <span className="badge badge-green">Stokta</span> : <span className="badge badge-red">Stok yok</span>
          ) : null}
        </div>
        <h3 className="font-semibold">{p.name}</h3>
        <Rating item={p} />
        {!p.variants?.length && p.description ? <p className="line-clamp-2 text-sm text-muted-foreground">{p.description}</p> : null}
        <p className="text-xs text-muted-foreground">{meta.join(' · ')}</p>
        <div className="flex items-center justify-between">
          <span className="font-semibold">{cardPrice(p, text.money)}</span>
          {selectable}
        </div>
      </div>
    </div>
  );
});

export const ItemRow = memo(function ItemRow({ item, kind, a, text, own }: { item: CatalogService | CatalogProduct; kind: Kind; a: ItemActions; text: CardText; own: boolean }) {
  const p = item as CatalogProduct;
  const s = item as CatalogService;
  const linked = kind === 'service' ? s.ortakServiceId : p.ortakProductId;
  const active = isShownActive(item);
  const [broken, setBroken] = useState(false);
  const picture = kind === 'product' ? firstPicture(p) : null;
  return (
    <div className={cn('card flex items-center gap-3 p-3', item.isActive === false && 'opacity-60')} data-testid={`${kind}-row`} data-item-id={item.id}>
      {kind === 'product' ? (
        picture && !broken ? (
          // eslint-disable-next-line @next/next/no-img-element
          <img src={resolvePictureUrl(picture)} alt="" className="h-10 w-10 rounded-md object-cover" onError={() => setBroken(true)} />
        ) : (
          <Box className="size-10 rounded-md bg-muted p-2 text-muted-foreground" />
        )
      ) : null}
      <div className="min-w-0 flex-1">
        <div className="flex items-center gap-2">
          <span className="truncate font-medium">{item.name}</span>
          {item.category ? (
            <span className="flex items-center gap-1 text-xs text-muted-foreground">
              <Tag className="size-3" />
              {item.category}
            </span>
          ) : null}
          {linked ? <span className="badge badge-blue">Ortak</span> : null}
        </div>
        {item.description ? <p className="truncate text-xs text-muted-foreground">{item.description}</p> : null}
      </div>
      {kind === 'service' && s.duration ? <span className="text-xs text-muted-foreground">{s.duration} dk</span> : null}
      {kind === 'product' && p.stock !== undefined && p.stock !== null && p.stock >= 0 ? (
        <span className="text-xs text-muted-foreground">Stok: {stockText(p.stock, p.unitType, 'tr')}</span>
      ) : null}
      <span className="w-28 text-right font-semibold">{rowPrice(item, text.money)}</span>
      {a.onToggle ? (
        <button type="button" onClick={a.onToggle} aria-pressed={active} data-testid="status-chip" className={cn('badge', active ? 'badge-green' : 'badge-gray')}>
          {active ? 'Aktif' : 'Pasif'}
        </button>
      ) : (
        <span className={cn('badge', active ? 'badge-green' : 'badge-gray')} data-testid="status-text">
          {active ? 'Aktif' : 'Pasif'}
        </span>
      )}
      {own && !linked && a.onMove ? (
        <button type="button" className="btn-ghost h-8 px-2" title="Ortak Kataloga Tasi" aria-label="Ortak Kataloga Tasi" onClick={a.onMove} disabled={a.moving}>
          {a.moving ? <Loader2 className="size-4 animate-spin" /> : <Library className="size-4" />}
        </button>
      ) : null}
      <button type="button" className="btn-ghost h-8 px-2" title="Düzenle" aria-label="Düzenle" onClick={a.onEdit}>
        <Pencil className="size-4" />
      </button>
      <button type="button" className="btn-ghost h-8 px-2 text-destructive" title="Sil" aria-label="Sil" onClick={a.onDelete} disabled={a.deleting}>
        <Trash2 className="size-4" />
      </button>
    </div>
  );
});
