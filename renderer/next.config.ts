import path from 'node:path';
import type { NextConfig } from 'next';

// No build setting is compiled into the bundle: in the desktop program the pages read the program's own
// (`buildSetting` in lib/env.ts), so the front end and the program can never disagree.

const nextConfig: NextConfig = {
  // The shell embeds a static export and serves it from its own scheme.
  output: 'export',
  trailingSlash: false,
  reactStrictMode: true,
  poweredByHeader: false,
  images: { unoptimized: true },
  // The repository holds several npm projects; pin the root so the bundler does not guess.
  turbopack: { root: path.resolve(__dirname) },
  // Keep `next dev` from writing files into the project.
  experimental: { agentUpgrade: false },
};

export default nextConfig;
