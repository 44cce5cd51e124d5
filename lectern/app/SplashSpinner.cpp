#include "lectern/app/SplashSpinner.h"

void CSplashSpinner::Tick()
{
    m_angle += m_step + m_speedUp;
    // A full turn starts again at 0 rather than wrapping, so the first frame
    // of every turn is the upright picture.
    if (m_angle >= 360)
        m_angle = 0;
    ++m_ticks;
    if ((m_ticks * TICK_MS) % SPEED_UP_PERIOD_MS == 0) {
        if (m_speedUp < MAX_SPEED_UP_DEGREES)
            m_speedUp += SPEED_UP_DEGREES;
        m_ticks = 0;
    }
}
