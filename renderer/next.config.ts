import path from 'node:path';
import type { NextConfig } from 'next';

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
