#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# One line naming the processor the benchmarks ran on: its model, its cores and the vector flags
# that decide which of the scorer's paths it can run.
model=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
flags=$(grep -m1 '^flags' /proc/cpuinfo | tr ' ' '\n' | grep -xE 'sse2|sse4_2|avx|avx2|fma|avx512f|avx512bw|avx512vl' | tr '\n' ' ')
echo "$model, $(nproc) cores (vector flags: ${flags% })"
