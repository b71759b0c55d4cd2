import { cleanup, configure } from '@testing-library/react';
import { afterEach } from 'vitest';
import { loadDictionary } from '@/i18n';
import { forgetSharedAnswers } from '@/lib/sharedAnswers';

// Two shared cores: give screens that load from a real server more than the default second.
configure({ asyncUtilTimeout: 5000 });

// Screens switch language synchronously in tests: every dictionary is there from the start.
await Promise.all([loadDictionary('en'), loadDictionary('az')]);

afterEach(() => {
  cleanup();
  // Each test's server answers afresh: nothing a page kept carries over to the next test.
  forgetSharedAnswers();
});
