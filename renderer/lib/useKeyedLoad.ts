import { useEffect, useState } from 'react';

/**
 * What `load` answers for `key`: null while loading, without a key, or after a failure; an answer for a key
 * that has since changed is dropped.
 */
export function useKeyedLoad<T>(key: string | null | undefined, load: (key: string) => Promise<T | null>): T | null {
  const [value, setValue] = useState<T | null>(null);
  useEffect(() => {
    let live = true;
    setValue(null);
    if (!key) return;
    load(key)
      .then((answer) => {
        if (live) setValue(answer);
      })
      .catch(() => {
        if (live) setValue(null);
      });
    return () => {
      live = false;
    };
  }, [key, load]);
  return value;
}
