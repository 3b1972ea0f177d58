# Count the words of the files named on the command line.
require 'set'

class WordCounter
  attr_reader :total

  def initialize(stop_words = %w[a an the])
    @stop = Set.new(stop_words)
    @total = 0
  end

  def count(line)
    words = line.downcase.scan(/[a-z']+/).reject { |w| @stop.include?(w) }
    @total += words.size
    words.empty? ? nil : words
  end
end

=begin
Usage: ruby words.rb FILE...
=end
counter = WordCounter.new
ARGF.each_line { |l| counter.count(l) if l =~ /\S/ }
$stdout.puts "#{counter.total} words, #{File::SEPARATOR} 0x1F #{1.5e3}"
