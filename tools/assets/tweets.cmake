# Two bundle files written from our own data:
#   tex/tweets/<n>.png, <n>@2x.png (n = 1 … 252)  message cards of the social-media level, drawn
#                                                 from tweets/posts.json by the tweet_cards tool
#   tex/fuckcsv_test.csv                          the shipped words of wisdom of the toilet-roll
#                                                 sheets, written from words/sayings.json
# Included by CMakeLists.txt.

set(MORVEL_TWEET_COUNT 252)
set(MORVEL_CARD_REGULAR_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(MORVEL_CARD_BOLD_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

add_library(morvel_tweet_cards STATIC ${MORVEL_ASSETS_DIR}/tweets/tweet_card.cpp)
target_include_directories(morvel_tweet_cards PUBLIC ${MORVEL_ASSETS_DIR}/tweets)
target_link_libraries(morvel_tweet_cards PUBLIC SDL2::SDL2 SDL2_ttf::SDL2_ttf SDL2_image::SDL2_image
                                                PRIVATE nlohmann_json::nlohmann_json Threads::Threads)

add_executable(tweet_cards ${MORVEL_ASSETS_DIR}/tweets/tweet_cards_main.cpp)
target_link_libraries(tweet_cards PRIVATE morvel_tweet_cards)

# The tool draws every card each time; the stamp tells the build when the posts, the tool or
# the faces changed. Stale cards are removed first, so a shorter list leaves no old numbers.
set(MORVEL_TWEETS_STAMP ${CMAKE_CURRENT_BINARY_DIR}/tweets.stamp)
add_custom_command(
  OUTPUT ${MORVEL_TWEETS_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${MORVEL_BUNDLE_DIR}/tex/tweets
  COMMAND $<TARGET_FILE:tweet_cards> --posts ${MORVEL_ASSETS_DIR}/tweets/posts.json
          --regular ${MORVEL_CARD_REGULAR_FONT} --bold ${MORVEL_CARD_BOLD_FONT}
          --out ${MORVEL_BUNDLE_DIR}/tex/tweets --count ${MORVEL_TWEET_COUNT}
  COMMAND ${CMAKE_COMMAND} -E touch ${MORVEL_TWEETS_STAMP}
  DEPENDS tweet_cards ${MORVEL_ASSETS_DIR}/tweets/posts.json ${MORVEL_CARD_REGULAR_FONT} ${MORVEL_CARD_BOLD_FONT}
  COMMENT "Drawing the ${MORVEL_TWEET_COUNT} message cards"
  VERBATIM)

set(MORVEL_WORDS_FILE ${MORVEL_BUNDLE_DIR}/tex/fuckcsv_test.csv)
add_custom_command(
  OUTPUT ${MORVEL_WORDS_FILE}
  COMMAND ${MORVEL_NODE} ${MORVEL_ASSETS_DIR}/words/make_words.mjs
          --sayings ${MORVEL_ASSETS_DIR}/words/sayings.json --out ${MORVEL_WORDS_FILE}
  DEPENDS ${MORVEL_ASSETS_DIR}/words/make_words.mjs ${MORVEL_ASSETS_DIR}/words/sayings.json
  COMMENT "Writing the words of wisdom"
  VERBATIM)

add_custom_target(tweets DEPENDS ${MORVEL_TWEETS_STAMP} ${MORVEL_WORDS_FILE})
add_dependencies(assets tweets)
