# sobrel_add_test_suite(<folder>): every .cpp under tests/<folder> becomes one
# executable, linked with the shared code and the test support, with each test
# case registered with ctest.
function(sobrel_add_test_suite folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
    string(REPLACE "/" "_" name "${folder}")
    set(target "sobrel_tests_${name}")
    add_executable(${target} ${sources})
    sobrel_link_shared_code(${target})
    target_link_libraries(${target} PRIVATE sobrel_test_support GTest::gtest ${CMAKE_DL_LIBS})
    # Tests whose fixture or suite name contains "OnDisplay" open windows and
    # take keyboard focus on the one shared display: they run one at a time,
    # the rest in parallel.
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        TEST_FILTER "-*OnDisplay*"
        PROPERTIES TIMEOUT 300 LABELS ${name})
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        TEST_FILTER "*OnDisplay*"
        PROPERTIES TIMEOUT 300 LABELS ${name} RESOURCE_LOCK display)
endfunction()
