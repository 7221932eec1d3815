// The simulated amplifier is built here.
