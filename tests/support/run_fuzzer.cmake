# Runs one fuzz target for a bounded time on a scratch copy of its seed corpus,
# so the committed corpus never changes under a test run.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus)
if(EXISTS ${CORPUS})
    file(GLOB seeds ${CORPUS}/*)
    if(seeds)
        file(COPY ${seeds} DESTINATION ${WORK}/corpus)
    endif()
endif()
execute_process(COMMAND ${FUZZER} -max_total_time=${SECONDS} -max_len=4096 -timeout=20
                        -rss_limit_mb=2048 -print_final_stats=1 ${WORK}/corpus
                WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "fuzz target ${FUZZER} failed with ${rc}")
endif()
