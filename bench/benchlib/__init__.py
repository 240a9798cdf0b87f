"""The benchmark harness's parts: a private X display, the simulator daemon,
the real tool with its log stamped line by line, /proc readings, the runs that
measure, and the report."""
