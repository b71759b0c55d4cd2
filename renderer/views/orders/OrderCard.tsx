import { memo, type MouseEvent } from 'react';
import { Bed, Check, Link, LoaderCircle, UtensilsCrossed } from 'lucide-react';
import type { Dictionary } from '@/i18n';
import { cn } from '@/lib/cn';
import { formatMoney } from '@/lib/format';
import {
  addedLaterItems,
  clockText,
  deliveryLabel,
  isPaid,
  isQrOrder,
  isRoomOrder,
  lineName,
  orderActions,
  orderNumberText,
  scheduledText,
  stageLook,
  type Order,
  type OrderAction,
} from './model';

export interface OrderCardProps {
  order: Order;
  t: Dictionary['orders'];
  language: string;
  busy: boolean;
  linkBusy: boolean;
  copied: boolean;
  onOpen(order: Order): void;
  onAction(order: Order, action: OrderAction): void;
  /** The manager's role allows no changes: the card offers no actions. */
  readOnly?: boolean;
}

const BUTTON_STYLE: Record<OrderAction['kind'], string> = {
  stage: 'btn-primary',
  confirmDelivery: 'btn-primary',
  pay: 'btn-secondary',
  paymentLink: 'btn-secondary',
  cancel: 'btn-secondary text-destructive dark:text-red-400',
  strikeAdded: 'btn-secondary border-orange-300 text-orange-700 dark:text-orange-300',
};

export const OrderCard = memo(function OrderCard({ order, t, language, busy, linkBusy, copied, readOnly, onOpen, onAction }: OrderCardProps) {
  const look = stageLook(order.status, t);
  const StageIcon = look.icon;
  const items = order.items ?? [];
  const added = addedLaterItems(order).length;
  const qr = isQrOrder(order);

  const open = () => onOpen(order);
  const act = (action: OrderAction) => (event: MouseEvent) => {
    event.stopPropagation();
    onAction(order, action);
  };

  return (
    // A click anywhere on the card opens it; from the keyboard the order number is the card's own button (the
    // card is no button itself, since it holds the action buttons).
    <div
      onClick={open}
      className={cn('card relative flex cursor-pointer flex-col gap-3 overflow-hidden p-4 pt-5 text-left', qr && 'ring-2 ring-orange-300/60')}
      data-testid="order-card"
      data-order-id={order._id}
      data-status={order.status}
    >
      <span className={cn('absolute inset-x-0 top-0 h-1', look.strip)} aria-hidden="true" />
      <div className="flex items-center justify-between gap-2">
        <button type="button" className="rounded text-lg font-bold hover:underline" data-testid="order-number">
          #{orderNumberText(order)}
        </button>
        <span className={cn('badge gap-1', look.chip)} data-testid="stage-chip">
          <StageIcon className="size-3.5" aria-hidden="true" />
          {look.label}
        </span>
      </div>

      <div className="flex flex-wrap gap-1.5 text-xs" data-testid="order-chips">
        {qr ? (
          <span className="badge gap-1 bg-orange-100 text-orange-700 dark:bg-orange-500/15 dark:text-orange-300">
            <UtensilsCrossed className="size-3" aria-hidden="true" />
            {order.tableName || 'Masa'}
          </span>
        ) : null}
        {isRoomOrder(order) ? (
          <span className="badge gap-1 bg-purple-100 text-purple-700 dark:bg-purple-500/15 dark:text-purple-300">
            <Bed className="size-3" aria-hidden="true" />
            Oda
          </span>
        ) : null}
        {added > 0 ? (
          <span className="badge animate-pulse bg-orange-500 text-white" data-testid="added-chip">
            +{added} yeni
          </span>
        ) : null}
        {order.isScheduled && order.scheduledFor ? <span className="badge badge-blue">{scheduledText(order.scheduledFor)}</span> : null}
        <span className="badge badge-gray">{deliveryLabel(order.deliveryType, t)}</span>
        {isPaid(order) ? <span className="badge badge-green">Ödendi</span> : <span className="badge badge-yellow">Ödeme bekliyor</span>}
      </div>

      <div className="flex items-end justify-between gap-3">
        <div className="min-w-0">
          <p className="text-sm font-medium">
            {items.length} {t.items}
          </p>
          <p className="truncate text-xs text-muted-foreground">
            {items
              .slice(0, 2)
              .map((i) => `${i.quantity ?? 0}× ${lineName(i)}`)
              .join(', ')}
          </p>
        </div>
        <div className="shrink-0 text-right">
          <p className="text-xs text-muted-foreground">{clockText(order.createdAt)}</p>
          <p className="font-semibold">{formatMoney(order.total ?? 0, language)}</p>
        </div>
      </div>

      {(readOnly ? [] : orderActions(order, t)).map((row, i) => (
        <div key={i} className="flex flex-wrap gap-2" data-testid="action-row">
          {row.map((action) => {
            const spinning = action.kind === 'paymentLink' ? linkBusy : busy;
            // A link is not made while the same order is being changed (its stage or payment may be moving).
            const disabled = action.kind === 'paymentLink' ? linkBusy || busy : busy;
            return (
              <button
                key={`${action.kind}-${action.label}`}
                type="button"
                className={cn(BUTTON_STYLE[action.kind], 'h-8 flex-1 px-3 text-xs')}
                disabled={disabled}
                onClick={act(action)}
                data-action={action.kind}
              >
                {spinning ? <LoaderCircle className="size-3.5 animate-spin" aria-hidden="true" /> : null}
                {action.kind === 'paymentLink' && !spinning ? (
                  copied ? <Check className="size-3.5" aria-hidden="true" /> : <Link className="size-3.5" aria-hidden="true" />
                ) : null}
                {action.kind === 'paymentLink' && copied ? 'Kopyalandı' : action.label}
              </button>
            );
          })}
        </div>
      ))}
    </div>
  );
});
