# Read by CTest after GoogleTest has listed the tests: the tests the sanitizer
# run ("ctest --preset asan") leaves out, each with its reason.

# LeakSanitizer cannot run in a process under ptrace, and this test straces its probe.
set_tests_properties("net.SnmpToolsTest.QueryReadsNoMibOrConfigurationAndWritesNothing" PROPERTIES LABELS no-asan)
