// filled in with its subsystem
