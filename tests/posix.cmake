# POSIX: special files and locales for the tests, an ordinary account to drop to, and the file
# calls' own cases. Every case of a test is registered on its own.
target_sources(${target} PRIVATE
  support/posix/Environment.cpp
  support/posix/LocaleNames.cpp
  support/posix/SpecialFiles.cpp
  support/Unprivileged.cpp support/Unprivileged.h)

function(tambrix_register_test test_name label)
  gtest_discover_tests(${test_name}
    PROPERTIES LABELS "${label}"
               ENVIRONMENT QT_QPA_PLATFORM=offscreen
    DISCOVERY_TIMEOUT 60)
endfunction()

tambrix_test(settings_file_posix_test tambrix_test_support)
