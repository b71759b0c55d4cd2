import { cleanup, configure } from '@testing-library/react';
import { afterEach } from 'vitest';

// Two shared cores: give screens that load from a real server more than the default second.
configure({ asyncUtilTimeout: 5000 });

afterEach(() => {
  cleanup();
});
