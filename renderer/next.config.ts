import { readFileSync } from 'node:fs';
import path from 'node:path';
import type { NextConfig } from 'next';

// The vendor domain of the build settings names the update driver's download folder.
function vendorDomain(): string {
  try {
    const settings = readFileSync(path.resolve(__dirname, '..', 'config', 'build.env'), 'utf8');
    return /^QUELTO_VENDOR_DOMAIN=(.*)$/m.exec(settings)?.[1]?.trim() ?? '';
  } catch {
    return '';
  }
}

const nextConfig: NextConfig = {
  // The shell embeds a static export and serves it from its own scheme.
  output: 'export',
  trailingSlash: false,
  reactStrictMode: true,
  poweredByHeader: false,
  images: { unoptimized: true },
  env: { QUELTO_VENDOR_DOMAIN: vendorDomain() },
  // The repository holds several npm projects; pin the root so the bundler does not guess.
  turbopack: { root: path.resolve(__dirname) },
  // Keep `next dev` from writing files into the project.
  experimental: { agentUpgrade: false },
};

export default nextConfig;
