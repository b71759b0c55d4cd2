/** The front end's version, shown in the landing footer; kept equal to package.json by a test. */
export const FRONTEND_VERSION = '1.0.11';
