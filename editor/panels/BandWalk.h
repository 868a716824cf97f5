#pragma once

// A band walked along the spectrum by a FREQ control (list drag, strip knob, SELECT) lands on
// the first free band at or beyond the requested one, which is often not the one requested.
// Asking again for the same target would then move it back and forth between free bands on
// every mouse move, so a walk moves only when the requested target itself changes.
class BandWalk
{
public:
    // A drag starts with the band where it is: asking for that band again is no request.
    void begin (int band) noexcept { lastTarget = band; }
    // Outside a drag every request counts (keys, one-off changes).
    void end() noexcept { lastTarget = -1; }

    // True when `target` differs from the last target asked for; remembers it either way.
    bool request (int target) noexcept
    {
        if (target == lastTarget)
            return false;

        lastTarget = target;
        return true;
    }

private:
    int lastTarget = -1;
};
