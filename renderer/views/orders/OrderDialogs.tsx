import { useState } from 'react';
import { CircleCheck, CircleX, X } from 'lucide-react';
import { ModalOverlay } from '@/components/ui/ModalOverlay';
import { RefusalNotice } from '@/components/ui/Refusal';
import type { Dictionary } from '@/i18n';
import { formatMoney } from '@/lib/format';
import { addedLaterItems, isClosed, lineAmount, lineName, orderNumberText, type Order } from './model';

const panel = 'card w-full max-w-md p-5';

export function CancelDialog({ onClose, onConfirm, refusal = '' }: { onClose(): void; onConfirm(reason: string): void; refusal?: string }) {
  const [reason, setReason] = useState('');
  return (
    <ModalOverlay onClose={onClose}>
      <div className={panel} role="dialog" aria-label="Siparişi İptal Et" data-testid="cancel-dialog">
        <h3 className="flex items-center text-lg font-semibold">
          <CircleX className="size-5 text-destructive" aria-hidden="true" /> Siparişi İptal Et
        </h3>
        <p className="mt-2 text-sm text-muted-foreground">İptal sebebini girin (opsiyonel)</p>
        <textarea
          className="input mt-3 h-auto py-2"
          rows={3}
          value={reason}
          placeholder="Ürün yok, stok bitti, müşteri vazgeçti..."
          onChange={(e) => setReason(e.target.value)}
        />
        <RefusalNotice message={refusal} className="mt-3" />
        <div className="mt-4 flex justify-end gap-2">
          <button type="button" className="btn-secondary" onClick={onClose}>
            Vazgeç
          </button>
          <button type="button" className="btn-danger" onClick={() => onConfirm(reason)}>
            İptal Et
          </button>
        </div>
      </div>
    </ModalOverlay>
  );
}

export function DeliveryDialog({ order, onClose, onConfirm, refusal = '' }: { order: Order; onClose(): void; onConfirm(): void; refusal?: string }) {
  return (
    <ModalOverlay onClose={onClose}>
      <div className={panel} role="dialog" aria-label="Teslim Onayı" data-testid="delivery-dialog">
        <h3 className="flex items-center text-lg font-semibold">
          <CircleCheck className="size-5 text-primary" aria-hidden="true" /> Teslim Onayı
        </h3>
        <p className="mt-2 text-sm">Sipariş #{orderNumberText(order)} teslim edildi olarak işaretlensin mi?</p>
        <RefusalNotice message={refusal} className="mt-3" />
        <div className="mt-4 flex justify-end gap-2">
          <button type="button" className="btn-secondary" onClick={onClose}>
            Vazgeç
          </button>
          <button type="button" className="btn-primary" onClick={onConfirm}>
            Teslim Edildi
          </button>
        </div>
      </div>
    </ModalOverlay>
  );
}

export function CargoDialog({
  t,
  onClose,
  onSave,
  refusal = '',
}: {
  t: Dictionary['orders'];
  refusal?: string;
  onClose(): void;
  onSave(code: string, carrier: string): Promise<void>;
}) {
  const [code, setCode] = useState('');
  const [carrier, setCarrier] = useState('');
  const [saving, setSaving] = useState(false);
  const save = async () => {
    setSaving(true);
    try {
      await onSave(code.trim(), carrier.trim());
    } finally {
      setSaving(false);
    }
  };
  return (
    <ModalOverlay onClose={onClose}>
      <div className={panel} role="dialog" aria-label={t.cargoUpdateTitle} data-testid="cargo-dialog">
        <h3 className="text-lg font-semibold">{t.cargoUpdateTitle}</h3>
        <label className="mt-3 block text-sm font-medium">
          {t.cargoCodeLabel}
          <input className="input mt-1" value={code} placeholder="ör. 1234567890" onChange={(e) => setCode(e.target.value)} />
        </label>
        <label className="mt-3 block text-sm font-medium">
          {t.cargoCarrierLabel}
          <input className="input mt-1" value={carrier} placeholder="ör. Yurtiçi, MNG, Aras" onChange={(e) => setCarrier(e.target.value)} />
        </label>
        <RefusalNotice message={refusal} className="mt-3" />
        <div className="mt-4 flex justify-end gap-2">
          <button type="button" className="btn-secondary" onClick={onClose}>
            Vazgeç
          </button>
          <button type="button" className="btn-primary" disabled={saving || code.trim() === ''} onClick={() => void save()}>
            {saving ? 'Kaydediliyor...' : t.updateTracking}
          </button>
        </div>
      </div>
    </ModalOverlay>
  );
}

export function AddedItemsDialog({
  order,
  language,
  onClose,
  onConfirm,
  refusal = '',
}: {
  order: Order;
  refusal?: string;
  language: string;
  onClose(): void;
  onConfirm(note: string): Promise<void>;
}) {
  const [note, setNote] = useState('');
  const [running, setRunning] = useState(false);
  const added = addedLaterItems(order);
  const run = async () => {
    setRunning(true);
    try {
      await onConfirm(note);
    } finally {
      setRunning(false);
    }
  };
  return (
    <ModalOverlay onClose={onClose}>
      <div className={panel} role="dialog" aria-label="Eklenen Ürünleri İptal Et" data-testid="added-dialog">
        <h3 className="text-lg font-semibold">Eklenen Ürünleri İptal Et</h3>
        <p className="mt-2 text-sm">{added.length} adet sonradan eklenen ürün iptal edilecek:</p>
        <ul className="mt-2 space-y-1 text-sm text-orange-600 dark:text-orange-400">
          {added.map((item, i) => (
            <li key={i} className="flex justify-between gap-2">
              <span>
                {item.quantity ?? 0}x {lineName(item)}
              </span>
              <span>{formatMoney(lineAmount(item), language)}</span>
            </li>
          ))}
        </ul>
        <input className="input mt-3" value={note} placeholder="İptal sebebi (isteğe bağlı)" onChange={(e) => setNote(e.target.value)} />
        <RefusalNotice message={refusal} className="mt-3" />
        <div className="mt-4 flex justify-end gap-2">
          <button type="button" className="btn-secondary" onClick={onClose}>
            Vazgeç
          </button>
          <button type="button" className="btn-danger" disabled={running} onClick={() => void run()}>
            {running ? 'İptal ediliyor...' : 'İptal Et'}
          </button>
        </div>
      </div>
    </ModalOverlay>
  );
}

export function OrderDetail({
  order,
  t,
  language,
  onClose,
  onAddTracking,
}: {
  order: Order;
  t: Dictionary['orders'];
  language: string;
  onClose(): void;
  /** Absent when the manager's role does not allow changing orders. */
  onAddTracking?(): void;
}) {
  const cargo = order.deliveryType === 'cargo';
  return (
    <ModalOverlay onClose={onClose} align="end-mobile">
      <div className="card w-full max-w-lg p-5" role="dialog" aria-label={`#${orderNumberText(order)}`} data-testid="order-detail">
        <div className="flex items-start justify-between gap-3">
          <div>
            <h3 className="text-lg font-bold">#{orderNumberText(order)}</h3>
            <p className="text-sm text-muted-foreground">{order.businessName || 'Sipariş'}</p>
          </div>
          <button type="button" className="btn-ghost size-8 p-0" aria-label="Kapat" onClick={onClose}>
            <X className="size-4" aria-hidden="true" />
          </button>
        </div>
        <ul className="mt-4 divide-y divide-border text-sm">
          {(order.items ?? []).map((item, i) => (
            <li key={i} className="flex justify-between gap-2 py-2">
              <span>
                {item.quantity ?? 0}× {lineName(item)}
              </span>
              <span>{formatMoney(lineAmount(item), language)}</span>
            </li>
          ))}
        </ul>
        <div className="mt-3 flex justify-between border-t border-border pt-3 font-semibold">
          <span>Toplam</span>
          <span>{formatMoney(order.total ?? 0, language)}</span>
        </div>
        {cargo ? (
          <div className="mt-3 text-sm" data-testid="tracking">
            {order.cargoTrackingCode ? (
              <span>
                {order.cargoCarrier ? `${order.cargoCarrier}: ` : ''}
                {order.cargoTrackingCode}
              </span>
            ) : !isClosed(order) && onAddTracking ? (
              <button type="button" className="text-primary underline" onClick={onAddTracking}>
                {t.addTrackingBtn}
              </button>
            ) : null}
          </div>
        ) : null}
      </div>
    </ModalOverlay>
  );
}
