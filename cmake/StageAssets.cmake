# cmake -DFROM=generated -DART=overrides -DTO=stage -P StageAssets.cmake: the assets the browser gets,
# the generator's bookkeeping left out and every override file laid over its generated namesake.
file(REMOVE_RECURSE ${TO})
file(COPY ${FROM}/ DESTINATION ${TO} PATTERN ".stamps" EXCLUDE PATTERN "*.tmp" EXCLUDE)
file(COPY ${ART}/ DESTINATION ${TO} PATTERN ".keep" EXCLUDE)
