# Read by CTest after GoogleTest has listed the tests: the tests the sanitizer
# run ("ctest --preset asan") leaves out, each with its reason.

# LeakSanitizer cannot run in a process under ptrace, and this test straces its probe.
set_tests_properties("net.SnmpToolsTest.QueryReadsNoMibOrConfigurationAndWritesNothing" PROPERTIES LABELS no-asan)

# Minutes of wall time on a throttled or dead link: a minute's outage mid-image
# and a whole image at 64 kbit/s. The shorter link cases still run here.
set_tests_properties("cli.CliLinks.AMinuteOutageMidImage" "cli.CliLinks.SixtyFourKilobitsPerSecond"
                     PROPERTIES LABELS no-asan)
