# VST3 hosting library and the vela-render tool: filled in by the host work.
