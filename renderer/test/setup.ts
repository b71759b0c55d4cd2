import { cleanup, configure } from '@testing-library/react';
import { afterEach } from 'vitest';
import { loadDictionary } from '@/i18n';

// Two shared cores: give screens that load from a real server more than the default second.
configure({ asyncUtilTimeout: 5000 });

// Screens switch language synchronously in tests: every dictionary is there from the start.
await Promise.all([loadDictionary('en'), loadDictionary('az')]);

afterEach(() => {
  cleanup();
});
