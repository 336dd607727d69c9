# The reading views: timeline, topics and sessions.
