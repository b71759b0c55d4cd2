import path from 'node:path';
import { defineConfig } from 'vitest/config';

export default defineConfig({
  resolve: { alias: { '@': path.resolve(__dirname) } },
  oxc: { jsx: { runtime: 'automatic' } },
  test: {
    environment: 'jsdom',
    globals: true,
    include: ['**/*.test.{ts,tsx}'],
    exclude: ['node_modules/**', 'out/**', '.next/**'],
    setupFiles: ['./test/setup.ts'],
    // Servers started by the tests share two cores with other work.
    fileParallelism: true,
    maxWorkers: 2,
    testTimeout: 15000,
  },
});
