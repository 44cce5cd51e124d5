#pragma once

// How the splash picture turns: every tick it turns by a base step plus a
// speed-up that grows once a second until it reaches its limit, so the
// picture turns faster and faster and then steadily. Reaching a full turn
// starts it again from 0.
class CSplashSpinner
{
public:
    static constexpr unsigned TICK_MS = 20;
    static constexpr unsigned STEP_DEGREES = 15;
    static constexpr unsigned SPEED_UP_DEGREES = 5;
    static constexpr unsigned MAX_SPEED_UP_DEGREES = 20;
    static constexpr unsigned SPEED_UP_PERIOD_MS = 1000;

    // One tick of the timer: the angle turns on, and once a second the
    // speed-up grows while it is below its limit.
    void Tick();

    unsigned Angle() const { return m_angle; }
    // The degrees of the next turn.
    unsigned Step() const { return m_step + m_speedUp; }

private:
    unsigned m_angle = 0;
    unsigned m_step = STEP_DEGREES;
    unsigned m_ticks = 0;
    unsigned m_speedUp = 0;
};
