import { describe, expect, it } from 'vitest';
import { render, screen } from '@testing-library/react';
import { HoursTab } from './HoursTab';
import { readHours } from './model';

describe('hours tab', () => {
  // The card's texts are Turkish for "tr" and English otherwise; the day names go with them.
  it.each([
    ['tr', 'Pazartesi', 'Kapalı'],
    ['en', 'Monday', 'Closed'],
    ['az', 'Monday', 'Closed'],
  ])('in %s the days read %s and a closed one %s', (language, monday, closed) => {
    render(<HoursTab language={language} hours={readHours([])} onChange={() => undefined} />);
    const first = screen.getAllByTestId('day-card')[0];
    expect(first.textContent).toContain(monday);
    expect(first.textContent).toContain(closed);
  });
});
