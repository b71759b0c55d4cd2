import { useCallback, useEffect, useRef, useState } from 'react';
import { Camera, ImageIcon, Loader2, RefreshCw, X } from 'lucide-react';
import { ModalOverlay } from '@/components/ui/ModalOverlay';
import { cn } from '@/lib/cn';

type Scanner = import('html5-qrcode').Html5Qrcode;
type Tab = 'camera' | 'image';

const READER_ID = 'catalog-barcode-reader';
const FILE_READER_ID = 'catalog-barcode-file-reader';
const START_DELAY_MS = 200;

// The decoder is loaded only when the dialog opens, so it stays out of the page's own chunk.
const loadDecoder = () => import('html5-qrcode');

const readAsDataUrl = (file: File) =>
  new Promise<string>((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(file);
  });

/**
 * The decoder shows the chosen file through an object URL, which the program's content policy does not allow
 * for pictures (data: it does). While the decoder starts, the file's object URL is its data URL instead; the
 * decoder asks for it synchronously, so nothing else sees the swap.
 */
function withDataUrl<T>(file: File, dataUrl: string, start: () => Promise<T>): Promise<T> {
  const original = URL.createObjectURL;
  URL.createObjectURL = (obj: Blob | MediaSource) => (obj === file ? dataUrl : original.call(URL, obj));
  try {
    return start();
  } finally {
    URL.createObjectURL = original;
  }
}

/** "Barkod Tara": camera or image file; the first code read goes to the form and the dialog closes. */
export function BarcodeScanner({ onCode, onClose }: { onCode: (code: string) => void; onClose: () => void }) {
  const [tab, setTab] = useState<Tab>('camera');
  const [message, setMessage] = useState('');
  const [starting, setStarting] = useState(false);
  const [decoding, setDecoding] = useState(false);
  const [cameras, setCameras] = useState<{ id: string; label: string }[]>([]);
  const [cameraIndex, setCameraIndex] = useState(0);
  const scanner = useRef<Scanner | null>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const done = useRef(false);

  const stop = useCallback(async () => {
    const running = scanner.current;
    scanner.current = null;
    if (!running) return;
    try {
      if (running.isScanning) await running.stop();
      running.clear();
    } catch {
      // already stopped
    }
  }, []);

  const finish = useCallback(
    (code: string) => {
      if (done.current) return;
      done.current = true;
      void stop().then(() => {
        onCode(code);
        onClose();
      });
    },
    [onClose, onCode, stop],
  );

  const close = useCallback(() => {
    void stop().then(onClose);
  }, [onClose, stop]);

  const startCamera = useCallback(
    async (wanted?: number) => {
      await stop();
      setMessage('');
      setStarting(true);
      try {
        const { Html5Qrcode } = await loadDecoder();
        const list = await Html5Qrcode.getCameras();
        setCameras(list);
        if (list.length === 0) {
          setMessage('Kamera bulunamadı');
          return;
        }
        const index = wanted ?? cameraIndex;
        const camera = list[index] ?? list[0];
        const next = new Html5Qrcode(READER_ID, { verbose: false });
        scanner.current = next;
        await next.start(camera.id, { fps: 10, qrbox: { width: 280, height: 160 }, aspectRatio: 1.5 }, (text) => finish(text), () => undefined);
      } catch (error) {
        const text = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
        setMessage(text || 'Kamera açılamadı');
      } finally {
        setStarting(false);
      }
    },
    [cameraIndex, finish, stop],
  );

  // The camera starts a moment after the dialog (or its tab) shows, once the reader's box is laid out.
  useEffect(() => {
    if (tab !== 'camera') return;
    const timer = setTimeout(() => void startCamera(), START_DELAY_MS);
    return () => clearTimeout(timer);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [tab]);

  useEffect(() => () => void stop(), [stop]);

  const chooseTab = (next: Tab) => {
    if (next === tab) return;
    if (next === 'image') void stop();
    setMessage('');
    setTab(next);
  };

  const switchCamera = () => {
    const next = (cameraIndex + 1) % cameras.length;
    setCameraIndex(next);
    void startCamera(next);
  };

  const decodeFile = async (file: File | undefined) => {
    if (!file) return;
    setDecoding(true);
    setMessage('');
    try {
      const { Html5Qrcode } = await loadDecoder();
      const reader = new Html5Qrcode(FILE_READER_ID, { verbose: false });
      try {
        const text = await withDataUrl(file, await readAsDataUrl(file), () => reader.scanFile(file, false));
        finish(text);
      } finally {
        reader.clear();
      }
    } catch {
      setMessage('Resimde barkod bulunamadı. Lütfen net bir barkod resmi seçin.');
    } finally {
      setDecoding(false);
      // The same file can be chosen again.
      if (fileInput.current) fileInput.current.value = '';
    }
  };

  return (
    <ModalOverlay onClose={close} className="bg-black/50">
      <div role="dialog" aria-modal="true" aria-label="Barkod Tara" className="card w-full max-w-lg p-5" data-testid="barcode-scanner">
        <div className="mb-3 flex items-center justify-between">
          <h2 className="text-lg font-semibold">Barkod Tara</h2>
          <button type="button" className="btn-ghost h-8 w-8 p-0" aria-label="Kapat" onClick={close}>
            <X className="size-4" />
          </button>
        </div>
        <div className="mb-2 flex gap-2" role="tablist">
          {(
            [
              ['camera', 'Kamera', Camera],
              ['image', 'Resimden Oku', ImageIcon],
            ] as const
          ).map(([key, label, Icon]) => (
            <button
              key={key}
              type="button"
              role="tab"
              aria-selected={tab === key}
              className={cn('flex-1 rounded-md border px-3 py-1.5 text-sm', tab === key ? 'border-primary bg-primary/10 text-primary' : 'border-border')}
              onClick={() => chooseTab(key)}
            >
              <Icon className="mr-1 inline size-4" />
              {label}
            </button>
          ))}
        </div>
        {message ? (
          <p role="alert" className="mb-2 text-sm text-destructive" data-testid="scanner-message">
            {message}
          </p>
        ) : null}
        {tab === 'camera' ? (
          <div>
            <div className="relative min-h-[240px] overflow-hidden rounded-md bg-black">
              <div id={READER_ID} className="w-full" />
              {starting ? (
                <div className="absolute inset-0 flex items-center justify-center gap-2 text-sm text-white">
                  <Loader2 className="size-4 animate-spin" /> Kamera açılıyor...
                </div>
              ) : null}
            </div>
            <div className="mt-2 flex items-center justify-between">
              <p className="text-xs text-muted-foreground">Barkodu kameranın önüne tutun</p>
              {cameras.length > 1 ? (
                <button type="button" className="btn-secondary h-8 px-2 text-xs" onClick={switchCamera}>
                  <RefreshCw className="size-3.5" /> Kamera Değiştir
                </button>
              ) : null}
            </div>
          </div>
        ) : (
          <div>
            <label className="flex cursor-pointer flex-col items-center justify-center rounded-md border-2 border-dashed border-border px-4 py-10 text-center hover:bg-muted/50">
              {decoding ? (
                <span className="flex items-center gap-2 text-sm">
                  <Loader2 className="size-4 animate-spin" /> Barkod okunuyor...
                </span>
              ) : (
                <>
                  <ImageIcon className="mb-2 size-8 opacity-50" />
                  <span className="text-sm font-medium">Barkod resmi seçin</span>
                  <span className="text-xs text-muted-foreground">PNG, JPG veya WEBP formatında</span>
                </>
              )}
              <input
                ref={fileInput}
                type="file"
                accept="image/*"
                className="sr-only"
                data-testid="barcode-image-input"
                onChange={(e) => void decodeFile(e.target.files?.[0])}
              />
            </label>
            <div id={FILE_READER_ID} className="hidden" />
          </div>
        )}
      </div>
    </ModalOverlay>
  );
}
