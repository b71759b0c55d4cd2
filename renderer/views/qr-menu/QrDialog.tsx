import { useEffect, useId, useRef, useState } from 'react';
import { Copy, Download, QrCode, X } from 'lucide-react';
import type QRCodeStyling from 'qr-code-styling';
import { ModalOverlay } from '@/components/ui/ModalOverlay';
import { saveFile } from '@/lib/download';
import { qrFileName, qrOptions, type QrTable } from './model';

type Failure = 'library' | 'drawing' | null;

const FAILURE_TEXT: Record<Exclude<Failure, null>, string> = {
  library: 'QR kod kütüphanesi yüklenmedi',
  drawing: 'QR kod oluşturulamadı',
};

/**
 * A table's code, drawn by the styling library, which is loaded only when a dialog opens. Without a link (no
 * slug) the area stays empty.
 */
export function QrDialog({ table, link, onClose, onCopy }: { table: QrTable; link: string | null; onClose: () => void; onCopy: () => void }) {
  const titleId = useId();
  const area = useRef<HTMLDivElement>(null);
  const code = useRef<QRCodeStyling | null>(null);
  const [failure, setFailure] = useState<Failure>(null);
  const [drawn, setDrawn] = useState(false);

  useEffect(() => {
    const el = area.current;
    if (!link || !el) return;
    let cancelled = false;
    setFailure(null);
    setDrawn(false);
    void (async () => {
      let Styling: typeof QRCodeStyling;
      try {
        Styling = (await import('qr-code-styling')).default;
      } catch (error) {
        console.error('[QrMenuPage] QR generation error:', error);
        if (!cancelled) setFailure('library');
        return;
      }
      if (cancelled) return;
      try {
        const qr = new Styling(qrOptions(link));
        el.replaceChildren();
        qr.append(el);
        code.current = qr;
        setDrawn(true);
      } catch (error) {
        console.error('[QrMenuPage] QR generation error:', error);
        el.replaceChildren();
        setFailure('drawing');
      }
    })();
    return () => {
      cancelled = true;
      code.current = null;
    };
  }, [link]);

  const download = async () => {
    try {
      const blob = await code.current?.getRawData('png');
      if (blob instanceof Blob) saveFile(qrFileName(table), blob);
    } catch (error) {
      console.error('[QrMenuPage] QR generation error:', error);
    }
  };

  return (
    <ModalOverlay onClose={onClose}>
      <div role="dialog" aria-modal="true" aria-labelledby={titleId} className="card w-full max-w-sm p-5" data-testid="qr-dialog">
        <div className="mb-4 flex items-center justify-between gap-2">
          <h3 id={titleId} className="flex items-center gap-2 font-semibold">
            <QrCode className="size-5" aria-hidden="true" />
            {table.name} - QR Kod
          </h3>
          <button type="button" className="btn-ghost h-8 px-2" aria-label="Kapat" onClick={onClose}>
            <X className="size-4" aria-hidden="true" />
          </button>
        </div>
        <div className="flex min-h-[300px] flex-col items-center justify-center rounded-lg bg-white p-2 text-center text-sm text-gray-700">
          <div ref={area} data-testid="qr-area" />
          {failure && link ? (
            <div data-testid="qr-failure">
              <p className="font-medium">{FAILURE_TEXT[failure]}</p>
              <p className="mt-2 break-all">{link}</p>
            </div>
          ) : null}
        </div>
        <div className="mt-4 grid grid-cols-2 gap-2">
          <button type="button" className="btn-primary" data-testid="qr-download" disabled={!drawn} onClick={() => void download()}>
            <Download className="size-4" aria-hidden="true" /> İndir
          </button>
          <button type="button" className="btn-secondary" onClick={onCopy}>
            <Copy className="size-4" aria-hidden="true" /> Link Kopyala
          </button>
        </div>
        <p className="mt-3 text-center text-xs text-muted-foreground">Müşteriler bu QR kodu okuyarak sipariş verebilir</p>
      </div>
    </ModalOverlay>
  );
}
