#pragma once

/** Prints what the editor costs: a full repaint at 1x and 2x, and an open, idle editor's CPU per
    second of its timers (and, with a display, of its on-screen repaints). */
void runEditorBenchmark (double idleSeconds);
