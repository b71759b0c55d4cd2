import { Head, Html, Main, NextScript } from 'next/document';

export default function Document() {
  return (
    <Html lang="tr">
      <Head>
        <link rel="icon" href="/favicon.ico" />
        {/* Both halves of the text face are on the first screen (Turkish needs the extended one). Asked for
            with the page's own files rather than once the first text is laid out, they no longer hold up
            the page's load, and the first screen is drawn in its own face sooner. */}
        <link rel="preload" href="/fonts/inter-latin.woff2" as="font" type="font/woff2" crossOrigin="anonymous" />
        <link rel="preload" href="/fonts/inter-latin-ext.woff2" as="font" type="font/woff2" crossOrigin="anonymous" />
        {/* Run-time settings for a plain browser; a file, so the content policy needs no hash for it. */}
        {/* eslint-disable-next-line @next/next/no-sync-scripts */}
        <script src="/env.js" />
        {/* The stored theme before the first paint (a file for the same reason). */}
        {/* eslint-disable-next-line @next/next/no-sync-scripts */}
        <script src="/theme.js" />
      </Head>
      <body className="bg-background text-foreground antialiased">
        <Main />
        <NextScript />
      </body>
    </Html>
  );
}
