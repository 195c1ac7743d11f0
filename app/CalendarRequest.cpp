/*
 * Builds the calendar job's environment from a request and runs the job on it. Output goes either
 * to the private temporary folder or to the given path. Events files load for the request's year,
 * in the place's zone or else kItalianTimeZone. Without options the job uses
 * SharedCalendarOptions().
 */
#include "CalendarRequest.h"

#include "EventsImport.h"
#include "Generic.h"
#include "LocalTime.h"

CalendarJobEnvironment CalendarJobEnvironmentFor(const CalendarRequest& request) {
    CalendarJobEnvironment environment;
    if (request.outputPath.empty()) {
        // If the folder cannot be used, outputFolder is "" and the reason goes into
        // outputFolderProblem.
        environment.outputFolder = TempFolderPath(&environment.outputFolderProblem);
    } else {
        environment.outputPath = request.outputPath == "-" ? "/dev/stdout" : request.outputPath;
    }
    environment.shiftFile = request.shiftFile;
    environment.shiftVariationsFile = request.shiftVariationsFile;
    environment.launchViewer = request.launchViewer;
    environment.tellViewerFailure = request.tellViewerFailure;
    environment.place = request.place;
    if (!request.eventsFiles.empty()) {
        environment.events =
            LoadEventsFiles(request.eventsFiles, request.year,
                            request.place ? request.place->timeZone : kItalianTimeZone);
    }
    return environment;
}

CalendarJobResult CreateCalendar(CalendarRequest request) {
    const CalendarJobEnvironment environment = CalendarJobEnvironmentFor(request);
    return CreateCalendar(
        request.year, request.options ? *request.options : SharedCalendarOptions(), environment);
}
