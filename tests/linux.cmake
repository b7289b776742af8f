# End-to-end tests of the real binary on X, with a PulseAudio null sink.
add_subdirectory(e2e)
