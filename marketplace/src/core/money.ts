import { z } from 'zod';

export const TWO_DECIMALS = 'Tutar en fazla iki ondalık basamak alabilir';

/** Whether an amount in lira is whole kuruş (binary floats make 0.1 + 0.2 inexact, so with a tolerance). */
export const wholeKurus = (v: number) => Math.abs(v * 100 - Math.round(v * 100)) < 1e-6;

/** An amount in lira between min and max with at most two decimals, so it becomes whole kuruş exactly. */
export const lira = (max: number, min = 0) =>
  z
    .number()
    .finite()
    .min(min)
    .max(max)
    .refine(wholeKurus, { message: TWO_DECIMALS, params: { clear: true } });
