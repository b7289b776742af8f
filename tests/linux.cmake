# Linux: the scheduler's own cases (how the intents map onto Linux's calls), and the end-to-end
# tests of the real binary on X, with a PulseAudio null sink.
tambrix_test(thread_priority_linux_test tambrix_test_core GTest::gtest_main)
add_subdirectory(e2e)
