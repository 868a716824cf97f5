# Embedded resources (WrenEQData): filled in by the resources work.
