// Shared main of the benchmark programs. Benchmarks come in pairs named "<pair>/ours" and
// "<pair>/baseline"; after the run each pair prints one line:
//   <pair> ratio=<ours / baseline> ours=<time> baseline=<time>
// with the mean real time per iteration. Extra lines (peak memory, say) are printed by the
// programs themselves.
#pragma once

int RunRatioBenchmarks(int argc, char** argv);
